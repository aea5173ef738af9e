/*
 * Chooses a Qt widget from the window class name and sets it up from the style bits. Create
 * compares the name without regard to case and falls back to an OrlWndSurface tied to the CWnd.
 * Buttons are the one kind wired here to send a message to the owner window. Label text is set
 * separately, through SetStaticContent.
 */
#include "OrlWidgetFactory.h"

#include <classlib/CString.h>
#include <classlib/CWnd.h>

#include "OrlIconLoader.h"
#include "OrlWndSurface.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QString className(const CREATESTRUCT& cs) {
    return cs.lpszClass ? CString(cs.lpszClass).ToQString() : QString();
}

QWidget* createEdit(const CREATESTRUCT& cs, QWidget* parent) {
    if (cs.style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(parent);
        // Without ES_AUTOHSCROLL a multiline edit wraps at its own width instead of scrolling
        // sideways.
        edit->setLineWrapMode((cs.style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap
                                                          : QPlainTextEdit::WidgetWidth);
        edit->setReadOnly(cs.style & ES_READONLY);
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(cs.style & ES_READONLY);
    return edit;
}

// A button tells its parent window that it was clicked, as BN_CLICKED in WM_COMMAND.
QWidget* createButton(const CREATESTRUCT& cs, QWidget* parent) {
    auto* button = new QPushButton(parent);
    // Qt makes buttons in a QDialog auto-default, which would let a focused one take the Enter
    // key; only the style decides here.
    button->setAutoDefault(false);
    // The button type is a number in the low four bits, not a flag, so it is masked and compared
    // whole.
    button->setDefault((cs.style & 0x0F) == BS_DEFPUSHBUTTON);
    QObject::connect(button, &QPushButton::clicked, button, [button] {
        // The CWnd is looked up at each click, not captured, so a button without one, or without a
        // parent, sends nothing.
        CWnd* self = CWnd::FromWidget(button);
        CWnd* owner = self ? self->GetParent() : nullptr;
        if (owner)
            owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(self->GetDlgCtrlID()), BN_CLICKED),
                               reinterpret_cast<LPARAM>(self->m_hWnd));
    });
    return button;
}

QWidget* createListView(QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    // A flat list has no branches to open, so the column for expand marks is dropped; the tree
    // view keeps it.
    list->setRootIsDecorated(false);
    list->setHeaderHidden(true);
    return list;
}

QWidget* createTreeView(QWidget* parent) {
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    return tree;
}

} // namespace

namespace OrlWidgetFactory {

QWidget* Create(CWnd* pWnd, const CREATESTRUCT& cs, QWidget* parent) {
    // An absent class name becomes an empty string, which matches no control and so yields the
    // plain surface.
    QString name = className(cs).toUpper();
    if (name == u"EDIT")
        return createEdit(cs, parent);
    if (name == u"BUTTON")
        return createButton(cs, parent);
    if (name == u"STATIC")
        return new QLabel(parent);
    if (name == u"SYSLISTVIEW32")
        return createListView(parent);
    if (name == u"SYSTREEVIEW32")
        return createTreeView(parent);
    return new OrlWndSurface(pWnd, parent);
}

// An icon control names its icon resource in its text, as "#128" or "128"; a text control's "&&"
// shows one ampersand and a single "&" marks a mnemonic, which a static control does not show.
void SetStaticContent(QLabel* label, DWORD style, const QString& text) {
    if ((style & 0x1F) == SS_ICON) {
        // Text that is not a number turns into resource 0 here, because toUInt returns 0 on
        // failure.
        label->setPixmap(OrlIconLoader::Pixmap(QString(text).remove(u'#').toUInt()));
        return;
    }
    QString shown;
    // An ampersand is skipped and the character after it is kept whatever it is: "A&&B &C" becomes
    // "A&B C". One at the very end has nothing after it and is dropped.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == u'&')
            continue;
        shown += text[i];
    }
    label->setText(shown);
}

} // namespace OrlWidgetFactory
