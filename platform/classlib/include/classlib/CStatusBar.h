// The status bar: panes of fixed pixel widths, each with an identifier, a style and a text. Panes
// that do not fit are clipped at the bar's right edge; they never widen the window.
#pragma once

#include <classlib/AfxIds.h>
#include <classlib/CControlBar.h>

#include <vector>

class OrlStatusPaneRow;

inline constexpr UINT SBPS_NORMAL = 0x0000;
inline constexpr UINT SBPS_NOBORDERS = 0x0100;
inline constexpr UINT SBPS_POPOUT = 0x0200;
inline constexpr UINT SBPS_DISABLED = 0x04000000;
inline constexpr UINT SBPS_STRETCH = 0x08000000;

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)

public:
    CStatusBar();
    ~CStatusBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id; a pane's text is the string resource of its id (ID_SEPARATOR: empty, and
    // the first such pane stretches). FALSE when a string is missing.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    // bUpdate repaints the pane before returning.
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    CString GetPaneText(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nIDFind) const;
    int GetCount() const { return static_cast<int>(m_panes.size()); }

protected:
    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* pParentWidget) override;

private:
    struct Pane {
        UINT nID;
        UINT nStyle;
        int cxWidth;
        QWidget* label;
    };

    void ApplyPane(const Pane& pane);
    void StylePane(const Pane& pane);
    void HandPanesToRow();
    const Pane* PaneAt(int nIndex) const;

    std::vector<Pane> m_panes;
    OrlStatusPaneRow* m_pRow = nullptr;
};
