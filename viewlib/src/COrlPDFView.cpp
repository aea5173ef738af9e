/*
 * Shows a PDF file in an ActiveX control that fills the view and is driven through IDispatch.
 * InitPDF must run first, since it creates the control window and attaches its dispatch interface
 * to the driver; OpenPDF then works through that driver, and OnSize keeps the control at the
 * client size. ExitPDF or the destructor releases the interface and destroys the window.
 */
#include <viewlib/COrlPDFView.h>

#include <classlib/CException.h>

namespace {
constexpr LPCWSTR kControlId = u"AcroPDF.PDF.1";
constexpr DISPID kDispidShownFile = 1;
constexpr DISPID kDispidLoadFile = 2;
constexpr DISPID kDispidShow = 4;
} // namespace

IMPLEMENT_DYNCREATE(COrlPDFView, CView)

BEGIN_MESSAGE_MAP(COrlPDFView, CView)
ON_WM_SIZE()
END_MESSAGE_MAP()

COrlPDFView::COrlPDFView() : m_pControlDispatch(nullptr) {}

COrlPDFView::~COrlPDFView() {
    if (m_wndControl.GetSafeHwnd() != nullptr)
        m_wndControl.DestroyWindow();
    m_driver.ReleaseDispatch();
}

void COrlPDFView::InitPDF() {
    if (m_wndControl.GetSafeHwnd() != nullptr)
        m_wndControl.DestroyWindow();
    // Keeps the view's own painting out of the control's area.
    ModifyStyle(0, WS_CLIPCHILDREN);
    CRect client;
    GetClientRect(&client);
    m_wndControl.CreateControl(kControlId, nullptr, WS_CHILD | WS_VISIBLE, client, this, 0, nullptr, FALSE,
                               nullptr);
    LPUNKNOWN pUnknown = m_wndControl.GetControlUnknown();
    if (pUnknown == nullptr) {
        MessageBox(u"请安装Acrobat Reader7.0 及以上版本!", u"提示", MB_ICONQUESTION | MB_OK);
        return;
    }
    m_pControlDispatch = nullptr;
    pUnknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_pControlDispatch));
    // TRUE hands the reference gained by QueryInterface to the driver, which releases it;
    // m_pControlDispatch is a plain copy of the pointer and must not be released as well.
    m_driver.AttachDispatch(m_pControlDispatch, TRUE);
}

void COrlPDFView::OpenPDF(CString path) {
    try {
        CString shown;
        // A path equal to the one the control reports is not loaded again, only shown; Compare is
        // case-sensitive.
        m_driver.GetProperty(kDispidShownFile, VT_BSTR, &shown);
        if (shown.Compare(path) != 0) {
            static const BYTE params[] = VTS_BSTR;
            BOOL loaded = FALSE;
            m_driver.InvokeHelper(kDispidLoadFile, DISPATCH_METHOD, VT_BOOL, &loaded, params,
                                  static_cast<LPCWSTR>(path));
        }
        m_driver.InvokeHelper(kDispidShow, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    } catch (CException* pError) {
        pError->Delete();
    } catch (...) {
    }
}

void COrlPDFView::SetSize(int cx, int cy) {
    // WM_SIZE can arrive before InitPDF has created the control.
    if (m_wndControl.GetSafeHwnd() == nullptr)
        return;
    m_wndControl.SetWindowPos(&wndTop, 0, 0, cx, cy, SWP_SHOWWINDOW);
}

void COrlPDFView::ExitPDF() {
    try {
        m_driver.ReleaseDispatch();
        if (m_wndControl.GetSafeHwnd() != nullptr)
            m_wndControl.DestroyWindow();
    } catch (CException* pError) {
        pError->Delete();
    } catch (...) {
    }
}

void COrlPDFView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    SetSize(cx, cy);
}

void COrlPDFView::OnDraw(CDC*) {}
