// The button control inside a toolbar: button widths and the image list its buttons show.
#pragma once

#include <classlib/WinTypes.h>

class CImageList;
class CToolBar;

class CToolBarCtrl {
public:
    explicit CToolBarCtrl(CToolBar& bar) : m_bar(bar) {}
    CToolBarCtrl(const CToolBarCtrl&) = delete;
    CToolBarCtrl& operator=(const CToolBarCtrl&) = delete;

    BOOL SetButtonWidth(int cxMin, int cxMax);
    // Image i shows on the i-th button that is not a separator; the control keeps the list alive.
    // The list used before is not reported (null).
    CImageList* SetImageList(CImageList* pImageList);
    int GetButtonCount() const;

private:
    CToolBar& m_bar;
};
