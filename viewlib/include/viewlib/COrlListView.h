// The library's list pane: the class library's list-view control with a border, filled by the host.
#pragma once

#include <classlib/CListView.h>
#include <viewlib/OrlViewApi.h>

class ORLVIEW_API COrlListView : public CListView {
    DECLARE_DYNCREATE(COrlListView)

protected:
    COrlListView();
    ~COrlListView() override;

    void OnDraw(CDC* pDC) override;

    DECLARE_MESSAGE_MAP()
};
