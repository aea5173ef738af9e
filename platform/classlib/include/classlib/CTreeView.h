// A view that is a tree-view control with a border; the host fills it through GetTreeCtrl.
#pragma once

#include <classlib/CCtrlView.h>
#include <classlib/CTreeCtrl.h>

class CTreeView : public CCtrlView {
    DECLARE_DYNAMIC(CTreeView)

public:
    CTreeCtrl& GetTreeCtrl() { return m_control; }

protected:
    CTreeView();
    ~CTreeView() override;

    DECLARE_MESSAGE_MAP()

private:
    CTreeCtrl m_control;
};
