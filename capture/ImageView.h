// The page view of the main window: the view library's zoomable image view.
#pragma once

#include <viewlib/COrlImageView.h>

class CImageView : public COrlImageView {
protected:
    CImageView();
    DECLARE_DYNCREATE(CImageView)

public:
    ~CImageView() override;
    // The page opened last could be read.
    BOOL HoldsPicture() const { return m_page.m_bits ? TRUE : FALSE; }
    // As OpenImage, with the pixels the station holds of the page file (they move into the view):
    // a page just stored is shown without reading it back.
    void OpenHeldPage(const CString& path, CRasterPage& pixels);

protected:
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
