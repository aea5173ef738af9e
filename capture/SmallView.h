// The thumbnail strip of the main window: a click opens the page in the page view. Where a scan is
// split into documents, a band across the top of a thumbnail marks the first page of a document or
// a separator sheet; the captions stay the file names.
#pragma once

#include <viewlib/CThumbnailView.h>

#include <map>
#include <vector>

class CSmallView : public CThumbnailView {
protected:
    CSmallView();
    DECLARE_DYNCREATE(CSmallView)

public:
    ~CSmallView() override;
    // The files of the thumbnails, top to bottom.
    std::vector<CString> GetPagePaths() const;
    // The page file starts document `number` of its scan (from 1).
    void MarkDocumentStart(const CString& path, int number);
    void MarkSeparatorSheet(const CString& path);
    // Empties the strip and forgets its marks.
    void ClearImage();

protected:
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    struct Mark {
        CString label;
        COLORREF colour;
    };

    void SetMark(const CString& path, Mark mark);
    // On the thumbnails in view, over what the strip drew.
    void DrawMarks(CDC* pDC);

    // By page file.
    std::map<CString, Mark> m_marks;
};
