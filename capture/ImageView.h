// The page view of the main window: the view library's zoomable image view.
#pragma once

#include <viewlib/COrlImageView.h>

class CImageView : public COrlImageView {
protected:
    CImageView();
    DECLARE_DYNCREATE(CImageView)

public:
    ~CImageView() override;

protected:
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
