// The thumbnail strip of the main window: a click opens the page in the page view.
#pragma once

#include <viewlib/CThumbnailView.h>

#include <vector>

class CSmallView : public CThumbnailView {
protected:
    CSmallView();
    DECLARE_DYNCREATE(CSmallView)

public:
    ~CSmallView() override;
    // The files of the thumbnails, top to bottom.
    std::vector<CString> GetPagePaths() const;

protected:
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
