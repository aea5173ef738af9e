/*
 * Runs a status bar whose panes are QLabels, placed by an OrlStatusPaneRow inside a QStatusBar.
 * SetIndicators builds the pane list from an array of IDs, and needs the row that CreateWidget
 * makes; the other methods address panes by their index in that list. ID, style and width are kept
 * in the pane record, while the text is held by the label alone. After a change of style or width
 * the label is styled again and the whole list is handed to the row.
 */
#include <classlib/CStatusBar.h>

#include <classlib/Win32Api.h>

#include "OrlStatusPaneRow.h"

#include <QLabel>
#include <QStatusBar>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

CStatusBar::CStatusBar() = default;

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateBar(u"msctls_statusbar32", dwStyle, pParentWnd, nID);
}

QWidget* CStatusBar::CreateWidget(const CREATESTRUCT& /*cs*/, QWidget* pParentWidget) {
    auto* statusBar = new QStatusBar(pParentWidget);
    m_pRow = new OrlStatusPaneRow(statusBar);
    statusBar->addWidget(m_pRow, 1);
    return statusBar;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    if (!m_pRow || nIDCount < 0 || (nIDCount > 0 && !lpIDArray))
        return FALSE;
    // The labels are Qt children of the row and would otherwise stay there until the bar itself
    // goes.
    for (const Pane& pane : m_panes)
        delete pane.label;
    m_panes.clear();
    BOOL result = TRUE;
    for (int i = 0; i < nIDCount; ++i) {
        auto* label = new QLabel(m_pRow);
        // A pane starts at a quarter of the screen's width, so 480 on a screen 1920 wide, until
        // SetPaneInfo changes it.
        Pane pane{lpIDArray[i], SBPS_NORMAL, GetSystemMetrics(SM_CXSCREEN) / 4, label};
        CString text;
        // A missing string makes the call return FALSE, but the pane is still added with empty
        // text, so the indexes keep matching the ID array. A separator in first place becomes a
        // borderless, stretching pane; later separators keep the normal style.
        if (pane.nID != ID_SEPARATOR && !text.LoadString(pane.nID))
            result = FALSE;
        else if (pane.nID == ID_SEPARATOR && i == 0)
            pane.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
        label->setText(text.ToQString());
        label->show();
        m_panes.push_back(pane);
        StylePane(pane);
    }
    // Also when there are no panes now: the row must not keep the labels deleted above.
    HandPanesToRow();
    return result;
}

// For a change to one pane. SetIndicators calls the two halves separately, so that the row gets
// the list once and not once per pane.
void CStatusBar::ApplyPane(const Pane& pane) {
    StylePane(pane);
    HandPanesToRow();
}

void CStatusBar::StylePane(const Pane& pane) {
    auto* label = static_cast<QLabel*>(pane.label);
    // SBPS_NOBORDERS wins over SBPS_POPOUT; with neither set the pane looks sunken.
    if (pane.nStyle & SBPS_NOBORDERS)
        label->setFrameStyle(QFrame::NoFrame);
    else
        label->setFrameStyle(QFrame::Panel | ((pane.nStyle & SBPS_POPOUT) ? QFrame::Raised : QFrame::Sunken));
    label->setEnabled(!(pane.nStyle & SBPS_DISABLED));
}

// The row works from the slots passed here, so this has to follow a change to a width, a stretch
// flag or the list itself.
void CStatusBar::HandPanesToRow() {
    std::vector<OrlStatusPaneRow::Slot> row;
    for (const Pane& each : m_panes)
        row.push_back({each.label, each.cxWidth, (each.nStyle & SBPS_STRETCH) != 0});
    m_pRow->SetPanes(std::move(row));
}

// The pointer goes into m_panes and holds only until SetIndicators rebuilds the list. Null stands
// for an index out of range.
const CStatusBar::Pane* CStatusBar::PaneAt(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? &m_panes[nIndex] : nullptr;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    if (!PaneAt(nIndex))
        return;
    Pane& pane = m_panes[nIndex];
    pane.nID = nID;
    pane.nStyle = nStyle;
    pane.cxWidth = cxWidth;
    ApplyPane(pane);
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    const Pane* pane = PaneAt(nIndex);
    nID = pane ? pane->nID : 0;
    nStyle = pane ? pane->nStyle : 0;
    cxWidth = pane ? pane->cxWidth : 0;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
    const Pane* pane = PaneAt(nIndex);
    if (!pane)
        return FALSE;
    auto* label = static_cast<QLabel*>(pane->label);
    label->setText(CString(lpszNewText ? lpszNewText : u"").ToQString());
    // Paints at once, without waiting for the event loop, so the text shows even while the caller
    // stays busy.
    if (bUpdate)
        label->repaint();
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const {
    const Pane* pane = PaneAt(nIndex);
    return pane ? CString(static_cast<QLabel*>(pane->label)->text()) : CString();
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    const Pane* pane = PaneAt(nIndex);
    // The label is a child of the row, so its origin has to be mapped to the bar. Right and bottom
    // come from the width and height because QRect::right() is one less than the RECT edge; a bad
    // index gives all zeros.
    QRect rect = pane ? QRect(pane->label->mapTo(GetWidget(), QPoint(0, 0)), pane->label->size()) : QRect();
    *lpRect = RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

UINT CStatusBar::GetItemID(int nIndex) const {
    const Pane* pane = PaneAt(nIndex);
    return pane ? pane->nID : 0;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
    // The first match wins, which matters for IDs that occur more than once, such as separators.
    for (int i = 0; i < GetCount(); ++i) {
        if (m_panes[i].nID == nIDFind)
            return i;
    }
    return -1;
}
