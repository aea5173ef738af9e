// A toolbar of command buttons and separators, loaded from a toolbar resource. A button sends its
// command to the frame as the menu and the accelerators do.
#pragma once

#include <classlib/AfxIds.h>
#include <classlib/CControlBar.h>
#include <classlib/CToolBarCtrl.h>

#include <vector>

struct OrlImageList;
class QAction;
class QIcon;

inline constexpr DWORD TBSTYLE_FLAT = 0x0800;
inline constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;
inline constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)

public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR);
    // Buttons, sizes and images of toolbar resource nIDResource; FALSE when there is none.
    BOOL LoadToolBar(UINT nIDResource);
    // One button per id; ID_SEPARATOR makes a separator.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);

    int GetCount() const { return static_cast<int>(m_actions.size()); }
    UINT GetItemID(int nIndex) const;
    // In the toolbar's client coordinates, laid out as the bar will show.
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    int CommandToIndex(UINT nIDFind) const;
    CToolBarCtrl& GetToolBarCtrl() { return m_toolBarCtrl; }

protected:
    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* pParentWidget) override;

    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    friend class CToolBarCtrl;

    void ShowImages(const std::vector<QIcon>& images);
    void OnButtonHovered(UINT nID);
    void OnButtonClicked(UINT nID);

    CToolBarCtrl m_toolBarCtrl;
    std::vector<QAction*> m_actions;
    std::vector<UINT> m_ids;
    OrlImageList* m_pImageList = nullptr;
    DWORD m_dwCtrlStyle = 0;
};
