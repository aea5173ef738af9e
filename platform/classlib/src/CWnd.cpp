/*
 * Implements windows on top of Qt widgets. CreateEx, CreateControl and SubclassWindow go through
 * Attach, which makes the handle from the object's address and links widget, bridge and registry;
 * DetachWidget and OnWidgetDestroyed undo those links. Messages pass from WindowProc through
 * OnWndMsg to the message map or OnCommand, and what is left goes to DefWindowProc. The handlers
 * at the end call Default, which replays the thread's current message there. Parents and children
 * are not stored but read from the widget tree.
 */
#include <classlib/CWnd.h>

#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/CDC.h>
#include <classlib/CFrameWnd.h>
#include <classlib/CWinApp.h>
#include <classlib/OrlControlContainer.h>
#include <classlib/OrlDeviceContext.h>

#include "OrlGdiObject.h"
#include "OrlMessagePump.h"
#include "OrlWidgetFactory.h"
#include "OrlWindowRegistry.h"
#include "OrlWndBridge.h"
#include "OrlWndSurface.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QWidget>

namespace {

// The message being handled on this thread, for Default().
thread_local MSG t_currentMsg{};

// Attach puts the window handle under this property, and FromWidget and ChildWindows look for it.
const char* const kWindowProperty = "orlWnd";

QScrollBar* scrollBarOf(QWidget* widget, int nBar) {
    // Widgets that do not scroll, and null, give null; an nBar other than SB_VERT means the
    // horizontal bar.
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    if (!area)
        return nullptr;
    return nBar == SB_VERT ? area->verticalScrollBar() : area->horizontalScrollBar();
}

void applyScrollPolicy(QAbstractScrollArea* area, DWORD style) {
    area->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void applyBorder(QWidget* widget, DWORD style, DWORD exStyle) {
    auto* frame = qobject_cast<QFrame*>(widget);
    // QLabel is a QFrame too, but its frame is left alone here. The client edge wins over
    // WS_BORDER, and a frame with neither is cleared only on a plain surface, so Qt controls keep
    // their own look.
    if (!frame || qobject_cast<QLabel*>(widget))
        return;
    if (exStyle & WS_EX_CLIENTEDGE)
        frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    else if (style & WS_BORDER)
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    else if (dynamic_cast<OrlWndSurface*>(widget))
        frame->setFrameStyle(QFrame::NoFrame);
}

// GetDC(hWnd): a plain window's backing image, shown once drawn; a Qt-painted control's scratch.
HDC windowDC(HWND hWnd) {
    CWnd* wnd = CWnd::FromHandle(hWnd);
    if (!wnd)
        return nullptr;
    if (auto* surface = dynamic_cast<OrlWndSurface*>(wnd->GetWidget())) {
        surface->RequestBlit();
        return surface->CreateBackingDC();
    }
    return OrlCreateDeviceDC(&OrlWndBridge::ScratchOf(wnd));
}

// Deleting a widget from inside one of its own event handlers would pull it from under Qt.
void disposeWidget(QWidget* widget) {
    widget->hide();
    // Inside an event loop or a delivery, deleteLater waits until control is back in the loop;
    // outside both, the widget goes at once.
    if (QThread::currentThread()->loopLevel() > 0 || OrlWndBridge::AnyDelivering())
        widget->deleteLater();
    else
        delete widget;
}

} // namespace

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

const CWnd CWnd::wndTop;
// These two are compared by address in SetWindowPos and have no widget.
const CWnd CWnd::wndBottom;

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // An alias leaves the widget to its owner. Otherwise detaching takes this object out of the
    // registry before the widget goes; no WM_DESTROY is sent on this path.
    if (!m_pWidget || m_bAlias)
        return;
    QWidget* widget = m_pWidget;
    DetachWidget();
    disposeWidget(widget);
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    return OrlWindowRegistry::Find(hWnd);
}

CWnd* CWnd::FromWidget(const QWidget* widget) {
    // Climbing the parents lets an inner Qt widget, such as a viewport, resolve to the window
    // around it.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QVariant value = w->property(kWindowProperty);
        if (value.isValid())
            return FromHandle(reinterpret_cast<HWND>(value.value<quintptr>()));
    }
    return nullptr;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    // An object that already has a window is refused without PostNcDestroy, since that window
    // lives on.
    if (m_pWidget)
        return FALSE;
    // Field order follows CREATESTRUCT: height before width, top before left. A rect of {10, 20,
    // 110, 70} gives cy 50, cx 100, y 20, x 10.
    CREATESTRUCT cs{lpParam,
                    AfxGetInstanceHandle(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)),
                    pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    static_cast<int>(rect.bottom - rect.top),
                    static_cast<int>(rect.right - rect.left),
                    static_cast<int>(rect.top),
                    static_cast<int>(rect.left),
                    static_cast<LONG>(dwStyle),
                    lpszWindowName,
                    lpszClassName,
                    dwExStyle};
    // PreCreateWindow may edit cs, so style, size and name are read from cs afterwards. A child
    // also needs a parent that has a widget. PostNcDestroy may delete this object, so no member
    // may be touched after it.
    if (!PreCreateWindow(cs) || ((cs.style & WS_CHILD) && !(pParentWnd && pParentWnd->m_pWidget))) {
        PostNcDestroy();
        return FALSE;
    }
    QWidget* parentWidget = pParentWnd ? pParentWnd->GetClientWidget() : nullptr;
    QWidget* widget = CreateWidget(cs, parentWidget);
    if (!widget) {
        PostNcDestroy();
        return FALSE;
    }
    m_nID = (cs.style & WS_CHILD) ? nID : 0;
    // Visibility waits until WM_CREATE and WM_SIZE have been handled, so both handlers run before
    // the window is shown.
    m_dwStyle = static_cast<DWORD>(cs.style) & ~WS_VISIBLE;
    m_dwExStyle = cs.dwExStyle;
    Attach(widget);
    if (pParentWnd)
        pParentWnd->AdoptChild(this);
    // A top-level window with no size is left for Qt to place and size.
    if (cs.cx > 0 || cs.cy > 0 || (cs.style & WS_CHILD))
        widget->setGeometry(cs.x, cs.y, std::max(cs.cx, 0), std::max(cs.cy, 0));
    if (cs.lpszName)
        SetWindowText(cs.lpszName);
    // Comparing against 0 makes WS_DISABLED count as a change when it is set.
    ApplyStyle(0, m_dwStyle);
    // A handler's -1 cancels creation; DestroyWindow then runs the whole teardown, WM_DESTROY
    // included.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    CRect client;
    GetClientRect(client);
    // Width sits in the low word and height in the high one: 640 by 480 travels as 0x01E00280.
    SendMessage(WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(client.Width()), static_cast<WORD>(client.Height())));
    if (cs.style & WS_VISIBLE)
        ModifyStyle(0, WS_VISIBLE);
    else
        widget->hide();
    return TRUE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& /*cs*/) {
    return TRUE;
}

QWidget* CWnd::CreateWidget(const CREATESTRUCT& cs, QWidget* pParentWidget) {
    return OrlWidgetFactory::Create(this, cs, pParentWidget);
}

void CWnd::AdoptChild(CWnd* /*pChild*/) {}

void CWnd::Attach(QWidget* widget) {
    OrlMessagePump::EnsureInstalled();
    OrlSetWindowDCProvider(&windowDC);
    m_pWidget = widget;
    // The address serves as the handle, so a handle can be looked up and compared without
    // following it. The widget property below is made from it, so it is set first.
    m_hWnd = reinterpret_cast<HWND>(this);
    widget->setProperty(kWindowProperty, QVariant::fromValue(reinterpret_cast<quintptr>(m_hWnd)));
    if (auto* surface = dynamic_cast<OrlWndSurface*>(widget))
        surface->SetWindow(this);
    m_pBridge = new OrlWndBridge(this, widget, GetClientWidget());
    OrlWindowRegistry::Add(this);
}

void CWnd::ReleaseControl() {
    // The member is cleared before Release, so a call back into this window finds no control to
    // release twice.
    if (IUnknown* control = std::exchange(m_pControlUnknown, nullptr))
        control->Release();
}

void CWnd::DetachWidget() {
    // Undoes Attach but leaves the widget alive, for disposal or for another CWnd. Clearing the
    // property makes FromWidget pass over the widget; the members go last because the steps before
    // still need them.
    ReleaseControl();
    OrlWindowRegistry::Remove(this);
    if (m_pBridge)
        m_pBridge->Release();
    if (auto* surface = dynamic_cast<OrlWndSurface*>(m_pWidget))
        surface->SetWindow(nullptr);
    if (m_pWidget)
        m_pWidget->setProperty(kWindowProperty, QVariant());
    m_pBridge = nullptr;
    m_pWidget = nullptr;
    m_hWnd = nullptr;
}

void CWnd::OnWidgetDestroyed() {
    // For a widget that goes away on its own: it is not touched, hidden or deleted here.
    // PostNcDestroy comes last because it may delete this object.
    m_pBridge = nullptr;
    ReleaseControl();
    OrlWindowRegistry::Remove(this);
    m_pWidget = nullptr;
    m_hWnd = nullptr;
    PostNcDestroy();
}

std::vector<CWnd*> CWnd::ChildWindows() const {
    std::vector<CWnd*> children;
    if (!m_pWidget)
        return children;
    // findChildren goes all the way down, so the GetParent test drops grandchildren. A plain
    // widget lying between two windows does not break the link.
    for (QWidget* widget : m_pWidget->findChildren<QWidget*>()) {
        if (widget->isWindow() || !widget->property(kWindowProperty).isValid())
            continue;
        CWnd* child = FromWidget(widget);
        if (child && child != this && child->GetParent() == this)
            children.push_back(child);
    }
    return children;
}

BOOL CWnd::DestroyWindow() {
    if (!m_pWidget || m_bAlias)
        return FALSE;
    // The order is WM_DESTROY here, then the children, then the widget. This window's handler can
    // therefore still reach its widget and children.
    SendMessage(WM_DESTROY);
    for (CWnd* child : ChildWindows())
        child->DestroyWindow();
    if (!m_pWidget)
        return TRUE;
    QWidget* widget = m_pWidget;
    DetachWidget();
    disposeWidget(widget);
    // The program ends with its main window, once the message loop comes round again.
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // Cleared before PostNcDestroy, which may delete the object that m_pMainWnd points to.
        app->m_pMainWnd = nullptr;
        if (QCoreApplication* qtApp = QCoreApplication::instance())
            QMetaObject::invokeMethod(qtApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    PostNcDestroy();
    return TRUE;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    CWnd* source = FromHandle(hWnd);
    if (!source || source == this || m_pWidget)
        return FALSE;
    // Moves the widget, id, styles and control from the source to this object, which must have no
    // window yet. The control pointer is taken out before DetachWidget, or ReleaseControl would
    // release it. The source is left without a window, and the handle becomes this object's
    // address.
    QWidget* widget = source->m_pWidget;
    UINT nID = source->m_nID;
    DWORD style = source->m_dwStyle;
    DWORD exStyle = source->m_dwExStyle;
    IUnknown* control = std::exchange(source->m_pControlUnknown, nullptr);
    source->DetachWidget();
    m_nID = nID;
    m_dwStyle = style;
    m_dwExStyle = exStyle;
    m_pControlUnknown = control;
    Attach(widget);
    return TRUE;
}

void CWnd::AttachAlias(CWnd* pOwner) {
    // Shares the owner's widget and handle without entering the registry, so FromHandle still
    // finds the owner. m_bAlias keeps the destructor and DestroyWindow off the shared widget.
    m_bAlias = TRUE;
    m_pWidget = pOwner ? pOwner->m_pWidget : nullptr;
    m_hWnd = pOwner ? pOwner->m_hWnd : nullptr;
    m_nID = pOwner ? pOwner->m_nID : 0;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    CWnd* item = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    return item ? SubclassWindow(item->m_hWnd) : FALSE;
}

QWidget* CWnd::GetClientWidget() const {
    // A scrolling surface has its viewport as client area; a Qt control that scrolls, such as a
    // text edit, is its own client widget.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(m_pWidget);
        area && dynamic_cast<OrlWndSurface*>(area))
        return area->viewport();
    return m_pWidget;
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    if (!m_pWidget)
        return FALSE;
    // The result is the visibility before the call, not success.
    BOOL wasVisible = m_pWidget->isVisible();
    switch (nCmdShow) {
    case SW_HIDE:
        m_pWidget->hide();
        break;
    case SW_SHOWMAXIMIZED:
        // Without a window manager nobody honours the maximised state; take the screen ourselves.
        if (m_pWidget->isWindow()) {
            if (QScreen* screen = m_pWidget->screen())
                m_pWidget->setGeometry(screen->availableGeometry());
            m_pWidget->showMaximized();
        } else {
            m_pWidget->show();
        }
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        m_pWidget->showMinimized();
        break;
    case SW_RESTORE:
        m_pWidget->showNormal();
        break;
    default:
        m_pWidget->show();
        break;
    }
    return wasVisible;
}

void CWnd::UpdateWindow() {
    if (m_pWidget && m_pWidget->isVisible())
        GetClientWidget()->repaint();
}

void CWnd::Invalidate(BOOL bErase) {
    if (auto* surface = dynamic_cast<OrlWndSurface*>(m_pWidget))
        surface->RequestPaint(bErase);
    else if (m_pWidget)
        m_pWidget->update();
}

void CWnd::InvalidateRect(LPCRECT /*lpRect*/, BOOL bErase) {
    // The rectangle is ignored: the whole window is repainted.
    Invalidate(bErase);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    if (!m_pWidget)
        return;
    m_pWidget->setGeometry(x, y, std::max(nWidth, 0), std::max(nHeight, 0));
    if (bRepaint)
        Invalidate();
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
               bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    if (!m_pWidget)
        return FALSE;
    if (!(nFlags & SWP_NOMOVE))
        m_pWidget->move(x, y);
    if (!(nFlags & SWP_NOSIZE))
        m_pWidget->resize(std::max(cx, 0), std::max(cy, 0));
    // A pWndInsertAfter other than wndTop or wndBottom leaves the stacking order alone. When both
    // show and hide are asked for, hiding comes second and wins.
    if (!(nFlags & SWP_NOZORDER)) {
        if (pWndInsertAfter == &wndTop)
            m_pWidget->raise();
        else if (pWndInsertAfter == &wndBottom)
            m_pWidget->lower();
    }
    if (nFlags & SWP_SHOWWINDOW)
        ModifyStyle(0, WS_VISIBLE);
    if (nFlags & SWP_HIDEWINDOW)
        ModifyStyle(WS_VISIBLE, 0);
    return TRUE;
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    return ::EnableWindow(m_hWnd, bEnable);
}

BOOL CWnd::IsWindowEnabled() const {
    return m_pWidget && m_pWidget->isEnabled();
}

BOOL CWnd::IsWindowVisible() const {
    // False also while a parent is hidden, unlike WS_VISIBLE in GetStyle.
    return m_pWidget && m_pWidget->isVisible();
}

CWnd* CWnd::SetFocus() {
    CWnd* previous = FromWidget(QApplication::focusWidget());
    if (m_pWidget)
        GetClientWidget()->setFocus(Qt::OtherFocusReason);
    return previous;
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    QWidget* client = m_pWidget ? GetClientWidget() : nullptr;
    *lpRect = client ? RECT{0, 0, client->width(), client->height()} : RECT{0, 0, 0, 0};
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    if (!m_pWidget) {
        *lpRect = RECT{0, 0, 0, 0};
        return;
    }
    // Right and bottom lie just past the window: 200 by 80 at (100, 50) gives {100, 50, 300, 130}.
    QPoint origin = m_pWidget->mapToGlobal(QPoint(0, 0));
    *lpRect = RECT{origin.x(), origin.y(), origin.x() + m_pWidget->width(), origin.y() + m_pWidget->height()};
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const {
    if (!m_pWidget)
        return;
    QPoint global = GetClientWidget()->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
    *lpPoint = POINT{global.x(), global.y()};
}

void CWnd::ClientToScreen(LPRECT lpRect) const {
    // A RECT is laid out as two POINTs, left-top and right-bottom, so each corner is converted in
    // place.
    auto* corners = reinterpret_cast<LPPOINT>(lpRect);
    ClientToScreen(&corners[0]);
    ClientToScreen(&corners[1]);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const {
    if (!m_pWidget)
        return;
    QPoint local = GetClientWidget()->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
    *lpPoint = POINT{local.x(), local.y()};
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
    auto* corners = reinterpret_cast<LPPOINT>(lpRect);
    ScreenToClient(&corners[0]);
    ScreenToClient(&corners[1]);
}

void CWnd::SetWindowText(LPCTSTR lpszString) {
    QString text = CString(lpszString ? lpszString : u"").ToQString();
    // Text goes where the widget type keeps it; widgets of other kinds get it as window title.
    // GetWindowText tests the types in the same order, and the two must stay matched.
    if (auto* edit = qobject_cast<QLineEdit*>(m_pWidget))
        edit->setText(text);
    else if (auto* multiline = qobject_cast<QPlainTextEdit*>(m_pWidget))
        multiline->setPlainText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(m_pWidget))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(m_pWidget))
        OrlWidgetFactory::SetStaticContent(label, m_dwStyle, text);
    else if (m_pWidget)
        m_pWidget->setWindowTitle(text);
}

void CWnd::GetWindowText(CString& rString) const {
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(m_pWidget))
        text = edit->text();
    else if (auto* multiline = qobject_cast<QPlainTextEdit*>(m_pWidget))
        text = multiline->toPlainText();
    else if (auto* button = qobject_cast<QAbstractButton*>(m_pWidget))
        text = button->text();
    else if (auto* label = qobject_cast<QLabel*>(m_pWidget))
        text = label->text();
    else if (m_pWidget)
        text = m_pWidget->windowTitle();
    rString = CString(text);
}

int CWnd::GetWindowTextLength() const {
    CString text;
    GetWindowText(text);
    return text.GetLength();
}

// Null gives the control its default font back.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    m_pFont = pFont;
    if (!m_pWidget)
        return;
    LOGFONTW logical{};
    if (pFont && pFont->GetLogFont(&logical))
        m_pWidget->setFont(orlFont(logical));
    else
        m_pWidget->setFont(QFont());
    if (bRedraw)
        m_pWidget->update();
}

DWORD CWnd::GetStyle() const {
    // The live widget decides these two bits, since Qt can change them without ModifyStyle.
    // isHidden looks at the widget alone, while isEnabled is also false under a disabled parent.
    DWORD style = m_dwStyle & ~(WS_VISIBLE | WS_DISABLED);
    if (m_pWidget && !m_pWidget->isHidden())
        style |= WS_VISIBLE;
    if (m_pWidget && !m_pWidget->isEnabled())
        style |= WS_DISABLED;
    return style;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT /*nFlags*/) {
    DWORD oldStyle = GetStyle();
    DWORD newStyle = (oldStyle & ~dwRemove) | dwAdd;
    // FALSE means nothing changed, as when WS_VISIBLE is added to a window already shown.
    if (newStyle == oldStyle)
        return FALSE;
    m_dwStyle = newStyle;
    ApplyStyle(oldStyle, newStyle);
    return TRUE;
}

void CWnd::ApplyStyle(DWORD dwOld, DWORD dwNew) {
    if (!m_pWidget)
        return;
    applyBorder(m_pWidget, dwNew, m_dwExStyle);
    if (auto* surface = dynamic_cast<OrlWndSurface*>(m_pWidget))
        applyScrollPolicy(surface, dwNew);
    // XOR picks out the bits that differ, so setEnabled and setVisible run on a real change and
    // not on each style edit.
    if ((dwOld ^ dwNew) & WS_DISABLED)
        m_pWidget->setEnabled(!(dwNew & WS_DISABLED));
    if ((dwOld ^ dwNew) & WS_VISIBLE)
        m_pWidget->setVisible(dwNew & WS_VISIBLE);
}

CWnd* CWnd::GetParent() const {
    return m_pWidget ? FromWidget(m_pWidget->parentWidget()) : nullptr;
}

CFrameWnd* CWnd::GetParentFrame() const {
    for (CWnd* wnd = GetParent(); wnd; wnd = wnd->GetParent()) {
        if (wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(wnd);
    }
    return nullptr;
}

int CWnd::SetDlgCtrlID(int nID) {
    return static_cast<int>(std::exchange(m_nID, static_cast<UINT>(nID)));
}

CWnd* CWnd::GetDlgItem(int nID) const {
    for (CWnd* child : ChildWindows()) {
        if (child->GetDlgCtrlID() == nID)
            return child;
    }
    return nullptr;
}

CWnd* CWnd::GetDescendantWindow(int nID) const {
    std::vector<CWnd*> children = ChildWindows();
    for (CWnd* child : children) {
        if (child->GetDlgCtrlID() != nID)
            continue;
        // A child with the same id as its parent comes first, as a splitter's first pane does.
        if (CWnd* inner = child->GetDescendantWindow(nID))
            return inner;
        return child;
    }
    // Reached when no direct child has the id; each subtree is then searched in turn.
    for (CWnd* child : children) {
        if (CWnd* found = child->GetDescendantWindow(nID))
            return found;
    }
    return nullptr;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
    for (CWnd* child : ChildWindows()) {
        child->SendMessage(message, wParam, lParam);
        // The child may have been destroyed by its handler. Looking up its address tells without
        // touching the object.
        if (bDeep && FromHandle(reinterpret_cast<HWND>(child)))
            child->SendMessageToDescendants(message, wParam, lParam, bDeep);
    }
}

CDC* CWnd::GetDC() {
    return CDC::FromHandle(::GetDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC) {
    return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL /*bRedraw*/) {
    // A maximum below the minimum is raised to it: 10 to 5 becomes 10 to 10.
    if (QScrollBar* bar = scrollBarOf(m_pWidget, nBar))
        bar->setRange(nMinPos, std::max(nMinPos, nMaxPos));
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL /*bRedraw*/) {
    QScrollBar* bar = scrollBarOf(m_pWidget, nBar);
    if (!bar)
        return 0;
    int previous = bar->value();
    // Qt clamps the position to the bar's range, so set the range first.
    bar->setValue(nPos);
    return previous;
}

int CWnd::GetScrollPos(int nBar) const {
    QScrollBar* bar = scrollBarOf(m_pWidget, nBar);
    return bar ? bar->value() : 0;
}

int CWnd::GetScrollTrackPos(int nBar) const {
    QScrollBar* bar = scrollBarOf(m_pWidget, nBar);
    // Differs from GetScrollPos while the user drags a bar whose tracking is off.
    return bar ? bar->sliderPosition() : 0;
}

BOOL CWnd::EnableToolTips(BOOL bEnable) {
    m_bToolTips = bEnable;
    return TRUE;
}

BOOL CWnd::CreateControl(LPCTSTR pszClass, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID, void* /*pPersist*/, BOOL /*bStorage*/,
                         LPCWSTR /*bstrLicKey*/) {
    OrlControlFactory factory = AfxFindControlFactory(pszClass);
    if (m_pWidget || !factory || !pParentWnd || !pParentWnd->m_pWidget)
        return FALSE;
    OrlControlInstance control = factory(pParentWnd->GetClientWidget());
    if (!control.pUnknown || !control.pWidget) {
        // Half a control is no use: whichever part the factory made is given back.
        if (control.pUnknown)
            control.pUnknown->Release();
        delete control.pWidget;
        return FALSE;
    }
    m_nID = nID;
    m_dwStyle = (dwStyle | WS_CHILD) & ~WS_VISIBLE;
    // This reference is now the window's, and ReleaseControl gives it back. No WM_CREATE or
    // WM_SIZE is sent for a control.
    m_pControlUnknown = control.pUnknown;
    Attach(control.pWidget);
    pParentWnd->AdoptChild(this);
    control.pWidget->setGeometry(rect.left, rect.top, std::max<LONG>(rect.right - rect.left, 0),
                                 std::max<LONG>(rect.bottom - rect.top, 0));
    if (pszWindowName)
        control.pWidget->setWindowTitle(CString(pszWindowName).ToQString());
    if (dwStyle & WS_VISIBLE)
        ModifyStyle(0, WS_VISIBLE);
    else
        control.pWidget->hide();
    return TRUE;
}

IUnknown* CWnd::GetControlUnknown() const {
    // No reference is added, so a caller that keeps the pointer must call AddRef.
    return m_pControlUnknown;
}

BOOL CWnd::PreTranslateMessage(MSG* /*pMsg*/) {
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(MSG* pMsg) {
    // Starts at the window the message is for and ends with its top-level window.
    for (CWnd* wnd = FromHandle(pMsg->hwnd); wnd;
         wnd = wnd->m_pWidget->isWindow() ? nullptr : wnd->GetParent()) {
        if (wnd->PreTranslateMessage(pMsg))
            return TRUE;
        // PreTranslateMessage may have destroyed the window, and the loop step would then read
        // m_pWidget from it.
        if (!FromHandle(reinterpret_cast<HWND>(wnd)))
            return FALSE;
    }
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Handlers send further messages, so the outer one is put back afterwards; otherwise a later
    // Default would replay the inner one.
    MSG saved = t_currentMsg;
    t_currentMsg = MSG{m_hWnd, message, wParam, lParam, 0, {0, 0}};
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    // DefWindowProc can end in delete this, as WM_CLOSE on a CView does, so no member may be used
    // from here on.
    t_currentMsg = saved;
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        // A command that no handler takes returns FALSE and goes on to DefWindowProc.
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 1;
        return TRUE;
    }
    return DispatchWindowMessage(message, wParam, lParam, pResult);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_ERASEBKGND:
        return EraseBackground(reinterpret_cast<HDC>(wParam));
    default:
        if (m_pBridge)
            m_pBridge->RequestDefault(message);
        return 0;
    }
}

// The window class's background: the system's window colour.
BOOL CWnd::EraseBackground(HDC hDC) {
    CDC* dc = CDC::FromHandle(hDC);
    if (!dc)
        return FALSE;
    CRect client;
    GetClientRect(client);
    dc->FillSolidRect(client, RGB(255, 255, 255));
    return TRUE;
}

LRESULT CWnd::Default() {
    // The message is replayed as it arrived, so changed handler arguments have no effect. Call it
    // from inside a handler, while WindowProc has the message set.
    return DefWindowProc(t_currentMsg.message, t_currentMsg.wParam, t_currentMsg.lParam);
}

// Menus and accelerators carry no control: their commands are plain CN_COMMAND.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // With a control in lParam, wParam 0x00010064 means id 100 and code 1; with lParam 0 the high
    // word is ignored.
    int nCode = lParam ? static_cast<int>(HIWORD(wParam)) : CN_COMMAND;
    return OnCmdMsg(LOWORD(wParam), nCode, nullptr, nullptr);
}

void CWnd::OnPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC* /*pDC*/) {
    // Ends in EraseBackground, with the HDC taken from the current message and not from pDC.
    return static_cast<BOOL>(Default());
}
void CWnd::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/) {
    Default();
}
void CWnd::OnSetFocus(CWnd* /*pOldWnd*/) {
    Default();
}
int CWnd::OnCreate(LPCREATESTRUCT /*lpCreateStruct*/) {
    // The default result is 0, not -1, so creation goes on.
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnClose() {
    // The default for WM_CLOSE is DestroyWindow, so an override that skips this call keeps the
    // window open.
    Default();
}
void CWnd::OnActivateApp(BOOL /*bActive*/, DWORD /*dwThreadID*/) {
    Default();
}
void CWnd::OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/) {
    Default();
}
void CWnd::OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/) {
    Default();
}
void CWnd::OnMouseMove(UINT /*nFlags*/, CPoint /*point*/) {
    Default();
}
void CWnd::OnVScroll(UINT /*nSBCode*/, UINT /*nPos*/, CScrollBar* /*pScrollBar*/) {
    Default();
}
void CWnd::OnHScroll(UINT /*nSBCode*/, UINT /*nPos*/, CScrollBar* /*pScrollBar*/) {
    Default();
}
void CWnd::OnChar(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    Default();
}
