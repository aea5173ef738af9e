// The view class of the document template. The main frame builds its own panes, so no object of
// it is ever created; the template needs a view class all the same.
#pragma once

#include <classlib/CView.h>

class COrlCaptureToolView : public CView {
protected:
    COrlCaptureToolView();
    DECLARE_DYNCREATE(COrlCaptureToolView)

public:
    ~COrlCaptureToolView() override;

protected:
    void OnDraw(CDC* pDC) override;
    DECLARE_MESSAGE_MAP()
};
