/*
 * Keeps a list of tools, each with a window, a rectangle, an ID and a text, and shows the text of
 * the one under the mouse through QToolTip. The user of the control has to pass mouse messages to
 * RelayEvent, which acts on them only while the control is active. m_pShown remembers the tool
 * whose tip is up; it points into m_tools and must be reset whenever that vector grows.
 */
#include <classlib/CToolTipCtrl.h>

#include <QToolTip>
#include <QWidget>

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

CToolTipCtrl::CToolTipCtrl() = default;

CToolTipCtrl::~CToolTipCtrl() = default;

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
    // Takes WS_VISIBLE out of the caller's style, because the holder widget is meant to stay
    // hidden.
    return CreateEx(0, u"tooltips_class32", nullptr, (dwStyle & ~WS_VISIBLE) | WS_POPUP, CRect(0, 0, 0, 0),
                    pParentWnd, 0);
}

// The tip itself is Qt's tooltip window; this window only holds the tools.
QWidget* CToolTipCtrl::CreateWidget(const CREATESTRUCT& /*cs*/, QWidget* pParentWidget) {
    auto* holder = new QWidget(pParentWidget);
    holder->hide();
    return holder;
}

void CToolTipCtrl::Activate(BOOL bActivate) {
    m_bActive = bActivate;
    if (!bActivate && m_pShown) {
        QToolTip::hideText();
        m_pShown = nullptr;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    if (!m_hWnd || !pWnd || !pWnd->m_hWnd)
        return FALSE;
    CRect rect;
    // Without a rectangle the tool covers the client area as it is now; a later resize of the
    // window doesn't change it.
    if (lpRectTool)
        rect = *lpRectTool;
    else
        pWnd->GetClientRect(rect);
    // push_back may move the tools to new storage and leave this pointer dangling. The next mouse
    // move sets it again.
    m_pShown = nullptr;
    m_tools.push_back(Tool{pWnd->m_hWnd, rect, nIDTool, CString(lpszText ? lpszText : u"")});
    return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    CString text;
    // If the string is missing the tool is still added with empty text, and RelayEvent shows no
    // tip for it.
    text.LoadString(nIDText);
    return AddTool(pWnd, text, lpRectTool, nIDTool);
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
    str.Empty();
    for (const Tool& tool : m_tools) {
        if (pWnd && tool.hWnd == pWnd->m_hWnd && tool.nID == nIDTool) {
            str = tool.text;
            return;
        }
    }
}

const CToolTipCtrl::Tool* CToolTipCtrl::ToolAt(HWND hWnd, POINT point) const {
    // Where rectangles overlap, the tool added first wins.
    for (const Tool& tool : m_tools) {
        if (tool.hWnd == hWnd && tool.rect.PtInRect(point))
            return &tool;
    }
    return nullptr;
}

void CToolTipCtrl::RelayEvent(LPMSG lpMsg) {
    if (!m_bActive || !lpMsg)
        return;
    if (lpMsg->message == WM_LBUTTONDOWN || lpMsg->message == WM_LBUTTONUP ||
        lpMsg->message == WM_MOUSELEAVE) {
        if (m_pShown)
            QToolTip::hideText();
        m_pShown = nullptr;
        return;
    }
    if (lpMsg->message != WM_MOUSEMOVE)
        return;
    const Tool* tool = ToolAt(lpMsg->hwnd, POINT{GET_X_LPARAM(lpMsg->lParam), GET_Y_LPARAM(lpMsg->lParam)});
    // Nothing to do while the mouse stays on the same tool with its tip up, or stays off all
    // tools. If Qt has hidden the tip meanwhile, the code goes on and shows it again.
    if (tool == m_pShown && (!tool || QToolTip::isVisible()))
        return;
    m_pShown = tool && !tool->text.IsEmpty() ? tool : nullptr;
    CWnd* owner = tool ? CWnd::FromHandle(tool->hWnd) : nullptr;
    if (!m_pShown || !owner) {
        QToolTip::hideText();
        return;
    }
    QWidget* client = owner->GetClientWidget();
    QRect area(tool->rect.left, tool->rect.top, tool->rect.Width(), tool->rect.Height());
    // The tip opens at the tool's lower left corner, in screen coordinates. Given the widget and
    // the area, Qt hides it by itself once the mouse leaves that area.
    QToolTip::showText(client->mapToGlobal(area.bottomLeft()), tool->text.ToQString(), client, area);
}
