// A view that is a list-view control with a border; the host fills it through GetListCtrl.
#pragma once

#include <classlib/CCtrlView.h>
#include <classlib/CListCtrl.h>

class CListView : public CCtrlView {
    DECLARE_DYNAMIC(CListView)

public:
    CListCtrl& GetListCtrl() { return m_control; }

protected:
    CListView();
    ~CListView() override;

    DECLARE_MESSAGE_MAP()

private:
    CListCtrl m_control;
};
