/*
 * Hosts a native control class as a view: creation swaps in the control's class name and style,
 * and the control object passed by the derived class stays aliased to the view's window while that
 * window lives.
 */
#include <classlib/CCtrlView.h>

IMPLEMENT_DYNAMIC(CCtrlView, CView)

BEGIN_MESSAGE_MAP(CCtrlView, CView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
END_MESSAGE_MAP()

CCtrlView::CCtrlView(LPCTSTR lpszClass, DWORD dwStyle, CWnd& rControl)
    : m_strClass(lpszClass), m_dwDefaultStyle(dwStyle), m_rControl(rControl) {}

CCtrlView::~CCtrlView() = default;

BOOL CCtrlView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.lpszClass = m_strClass;
    // Default bits are added to the caller's style; none are removed.
    cs.style |= static_cast<LONG>(m_dwDefaultStyle);
    return CView::PreCreateWindow(cs);
}

int CCtrlView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_rControl.AttachAlias(this);
    return 0;
}

void CCtrlView::OnDestroy() {
    m_rControl.AttachAlias(nullptr);
    CView::OnDestroy();
}

// The control draws itself; there is nothing to draw on top.
void CCtrlView::OnDraw(CDC* /*pDC*/) {}

void CCtrlView::OnPaint() {
    Default();
}
