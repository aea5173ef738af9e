// The library's tree pane: the class library's tree-view control with a border, filled by the host.
#pragma once

#include <classlib/CTreeView.h>
#include <viewlib/OrlViewApi.h>

class ORLVIEW_API COrlTreeView : public CTreeView {
    DECLARE_DYNCREATE(COrlTreeView)

protected:
    COrlTreeView();
    ~COrlTreeView() override;

    void OnDraw(CDC* pDC) override;

    DECLARE_MESSAGE_MAP()
};
