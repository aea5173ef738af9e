// A scrolling column of captioned page thumbnails, 180 pixels per row; a click selects a row and the
// selected picture has a red frame.
#pragma once

#include <classlib/CArray.h>
#include <classlib/CDC.h>
#include <classlib/CScrollView.h>
#include <imagefile/CRasterPage.h>
#include <viewlib/OrlViewApi.h>

class ORLVIEW_API CThumbnailView : public CScrollView {
    DECLARE_DYNCREATE(CThumbnailView)

protected:
    CThumbnailView();
    ~CThumbnailView() override;

public:
    // Appends a thumbnail of the file (an empty row when it cannot be read) and selects it.
    void OnAddImage(CString path);
    void ClearImage();
    // 1 when the record at nIndex holds no picture; a bad index shows a message and throws
    // CMemoryException.
    int IsThumbImageEmpty(int nIndex);
    // Paints every cell in content coordinates, without background.
    void Draw(CDC* pDC);

protected:
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    // The strip repaints itself on every change; document updates are ignored.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    BOOL OnEraseBkgnd(CDC* pDC);

    CFont* m_pCaptionFont;
    int m_nCaptionHeight;
    int m_nMargin;
    CArray<CRasterPage*, CRasterPage*> m_thumbnails;
    // -1 exactly when the list is empty; derived views read it after OnLButtonDown.
    int m_nSelectedIndex;
    int m_nCellWidth;
    int m_nCellHeight;
    COLORREF m_crBackground;

private:
    // Cells of rows first..last only: a paint composes what is in view, not the whole list.
    ORLVIEW_LOCAL void DrawRows(CDC* pDC, int first, int last);

    DECLARE_MESSAGE_MAP()
};
