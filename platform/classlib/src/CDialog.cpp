/*
 * Runs modal dialogs from template resources on top of Qt. DoModal finds the template, derives
 * base units from its font, creates the window and its child controls, sends WM_INITDIALOG and
 * then enters the Qt dialog loop. OnOK and OnCancel end that loop through EndDialog, which records
 * the result that DoModal returns after destroying the window. UpdateData moves values between
 * controls and members through DoDataExchange: outward during initialisation and back on OK.
 */
#include <classlib/CDialog.h>

#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/CWinApp.h>

#include "OrlDialogWidget.h"

#include <QFont>
#include <QFontMetrics>

namespace {

// Windows' MulDiv: the product in 64 bits, rounded half away from zero.
int mulDiv(int value, int numerator, int denominator) {
    // Integer division truncates toward zero, so half the divisor is added with the sign of the
    // product. For 9 points at 96/72, the product 864 plus 36 is 900, and 900 / 72 gives 12
    // pixels.
    long long product = static_cast<long long>(value) * numerator;
    long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// Points at the system's 96 dots per inch, as the template font's height in pixels.
QFont templateFont(const OrlDialogResource& resource) {
    QFont font(resource.strFontFace.ToQString());
    // Qt accepts only pixel sizes above zero, hence the lower bound of 1.
    font.setPixelSize(std::max(1, mulDiv(resource.wFontPointSize, 96, 72)));
    return font;
}

} // namespace

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    DestroyWindow();
}

QWidget* CDialog::CreateWidget(const CREATESTRUCT& /*cs*/, QWidget* pParentWidget) {
    return new OrlDialogWidget(pParentWidget ? pParentWidget->window() : nullptr);
}

INT_PTR CDialog::DoModal() {
    const OrlDialogResource* resource = AfxFindResource(&OrlModuleResources::dialogs, m_nIDTemplate);
    // A dialog whose window already exists cannot be run a second time.
    if (!resource || GetSafeHwnd())
        return -1;
    QFont font = templateFont(*resource);
    // Dividing the width of 52 letters by 26 gives twice the average, and adding 1 before halving
    // rounds it. A total of 338 gives 13, then 14 / 2 = 7 for an average of 6.5.
    QFontMetrics metrics(font);
    // The base units of a dialog font: its average letter width (rounded) and its height.
    m_nBaseUnitX =
        (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
             26 +
         1) /
        2;
    m_nBaseUnitY = metrics.height();
    CRect rect(resource->rect);
    MapDialogRect(rect);
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // The visible bit is stripped so that the window does not show before its controls exist; the
    // modal loop shows it.
    DWORD style = (static_cast<DWORD>(resource->dwStyle) | WS_POPUP) & ~(WS_CHILD | WS_VISIBLE);
    if (!CreateEx(resource->dwExStyle, u"#32770", resource->strCaption, style,
                  CRect(0, 0, rect.Width(), rect.Height()), owner && owner->GetSafeHwnd() ? owner : nullptr,
                  0))
        return -1;
    auto* dialog = static_cast<OrlDialogWidget*>(GetWidget());
    dialog->setFont(font);
    dialog->setFixedSize(rect.Width(), rect.Height());
    // Here -1 means "not ended yet". It must be set before WM_INITDIALOG, because a handler may
    // already call EndDialog, and then the loop below is skipped and its result returned.
    m_nModalResult = -1;
    if (!CreateControls()) {
        DestroyWindow();
        return -1;
    }
    SendMessage(WM_INITDIALOG);
    if (m_nModalResult == -1 && GetSafeHwnd())
        dialog->exec();
    DestroyWindow();
    m_controls.clear();
    return m_nModalResult;
}

BOOL CDialog::CreateControls() {
    const OrlDialogResource* resource = AfxFindResource(&OrlModuleResources::dialogs, m_nIDTemplate);
    m_controls.clear();
    for (const OrlDialogItem& item : resource->items) {
        CRect rect(item.rect);
        MapDialogRect(rect);
        auto control = std::make_unique<CWnd>();
        DWORD style = static_cast<DWORD>(item.dwStyle) | WS_CHILD | WS_VISIBLE;
        if (!control->CreateEx(item.dwExStyle, item.strClass, item.strText, style, rect, this, item.nID))
            return FALSE;
        m_controls.push_back(std::move(control));
    }
    return TRUE;
}

void CDialog::MapDialogRect(LPRECT lpRect) const {
    // Template units are quarters of the base width and eighths of the base height. With a base
    // width of 7, x = 50 becomes 350 / 4 = 87.5, rounded to 88.
    lpRect->left = mulDiv(lpRect->left, m_nBaseUnitX, 4);
    lpRect->right = mulDiv(lpRect->right, m_nBaseUnitX, 4);
    lpRect->top = mulDiv(lpRect->top, m_nBaseUnitY, 8);
    lpRect->bottom = mulDiv(lpRect->bottom, m_nBaseUnitY, 8);
}

LRESULT CDialog::HandleInitDialog(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    // A TRUE result asks for default focus, which goes to the first child that accepts Tab. An
    // override that sets the focus itself returns FALSE to keep it.
    if (OnInitDialog() && !m_controls.empty()) {
        for (QWidget* widget : GetWidget()->findChildren<QWidget*>()) {
            if (widget->focusPolicy() & Qt::TabFocus) {
                widget->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    return 0;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange exchange(this, bSaveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

void CDialog::OnOK() {
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult) {
    // Stored before the loop is told to stop, since DoModal reads this member and ignores the
    // value exec returns.
    m_nModalResult = nResult;
    if (auto* dialog = static_cast<OrlDialogWidget*>(GetWidget()))
        dialog->done(nResult);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        // Closing the window is turned into a Cancel click, so both routes run the same OnCancel
        // handler and the default close handling is not reached.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
