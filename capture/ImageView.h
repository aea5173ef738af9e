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
    // The size, depth and resolution of the page opened last when it is the page of `path`: what the
    // file's header says, without reading the file again.
    BOOL HeldPageInfo(const CString& path, int& width, int& height, int& bitCount, int& xDpi, int& yDpi) const;
    // As OpenImage, with the pixels the station holds of the page file (they move into the view):
    // a page just stored is shown without reading it back.
    void OpenHeldPage(const CString& path, CRasterPage& pixels);

protected:
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
