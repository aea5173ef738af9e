// A scrolling view of one page file scaled by a zoom factor. The page is rendered once per zoom into
// an off-screen bitmap of the scaled size; painting only copies that bitmap.
#pragma once

#include <classlib/CDC.h>
#include <classlib/CScrollView.h>
#include <classlib/CStringArray.h>
#include <imagefile/CRasterPage.h>
#include <viewlib/OrlViewApi.h>

class ORLVIEW_API COrlImageView : public CScrollView {
    DECLARE_DYNCREATE(COrlImageView)

protected:
    COrlImageView();
    ~COrlImageView() override;

public:
    // 1 when the path was not shown since the last clearing, 0 when it was. Loads at zoom 1.0 without
    // rendering: the page shows as a white area of its size until the host's fit or zoom.
    int OpenImage(CString path);
    // Enlarges by 1.2 while neither scaled side exceeds 4800 pixels.
    void OnZoomOut();
    // Reduces by 5/6 while the factor is at least 0.05.
    void OnZoomIn();
    void OnFitPage();
    void OnFitWidth();
    void OnFitHeight();
    void OnFitAct();
    // 0 top-left, 1 centred, 2 bottom-right; takes effect at the next paint.
    void SetShowStyle(int style);
    void ClearImage();
    int Update();
    int InitialBitmap(CDC* pDC);
    int DrawImage();
    int ReadImageInfo(LPCWSTR path, int& width, int& height, int& bitCount, int& xDpi, int& yDpi,
                      int& reserved);
    void SetSize(int cx, int cy);
    void InitImage();

protected:
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;

    CRect m_rcImage;
    float m_fZoom;
    CBitmap* m_pMemBitmap;
    CDC m_memDC;
    CRasterPage m_page;
    COrlImageView* m_pChildView;

public:
    // Paths opened since the last clearing, each once (compared ignoring case), in order of first opening.
    CStringArray m_strPaths;

protected:
    int m_nShowStyle;

private:
    ORLVIEW_LOCAL void BuildPendingBlank();

    // The memory bitmap still holds the page opened before: the one just opened shows as a blank
    // of its size, built into the memory bitmap only when something draws into it.
    bool m_bBlankPending;

    DECLARE_MESSAGE_MAP()
};
