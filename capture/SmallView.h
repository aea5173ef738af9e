// The thumbnail strip of the main window: the pages of the working folder in page order, whatever
// wrote them, following the folder while the station runs. It holds only the thumbnails in and near
// view, made on a thread of its own (a placeholder until each is ready), and a page file that cannot
// be read shows a cell that says so. A click opens the page in the page view. Where a scan is split
// into documents, a band across the top of a thumbnail marks the first page of a document or a
// separator sheet; the captions stay the file names.
#pragma once

#include "FolderWatcher.h"
#include "PageList.h"
#include "ThumbnailMaker.h"
#include "ThumbnailShelf.h"

#include <viewlib/CThumbnailView.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

struct ThumbnailLayout;

// Posted to the strip by its helper threads.
inline constexpr UINT WM_THUMBNAILS_MADE = 3029;
inline constexpr UINT WM_FOLDER_LISTED = 3030;

class CSmallView : public CThumbnailView {
protected:
    CSmallView();
    DECLARE_DYNCREATE(CSmallView)

public:
    ~CSmallView() override;
    // The files of the thumbnails, top to bottom.
    std::vector<CString> GetPagePaths() const;
    const CPageList& Pages() const { return m_pages; }
    // Shows the folder's pages, the last one selected and in view, and follows the folder from now
    // on. The number of pages.
    int ShowFolder(const CString& folder, std::vector<CString>& notPageFiles);
    // A page this station stored: it joins in its place, selected.
    void AddScannedPage(const CString& path);
    // The page file starts document `number` of its scan (from 1).
    void MarkDocumentStart(const CString& path, int number);
    void MarkSeparatorSheet(const CString& path);
    // The pages of these files were deleted.
    void ForgetPages(const std::set<CString>& paths);
    // Empties the strip and forgets its marks.
    void ClearImage();
    // Every row in view shows its thumbnail (or says that its page cannot be read).
    BOOL RowsInViewReady() const;

protected:
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnThumbnailsMade(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFolderListed(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct Mark {
        CString label;
        COLORREF colour;
    };

    void SetMark(const CString& path, Mark mark);
    // The rows in view, first and last, clamped to the list; last < first when none.
    std::pair<int, int> RowsInView() const;
    void DrawRow(CDC* pDC, int row);
    void DrawPlaceholder(CDC* pDC, const ThumbnailLayout& placed, const CString& problem);
    void DrawMark(CDC* pDC, const CString& path, const ThumbnailLayout& placed);
    void DrawCaption(CDC* pDC, const CString& path, const ThumbnailLayout& placed);
    void UpdateScrollSizes();
    // Asks the maker for the rows in view first, then a screen above and below.
    void AskForThumbnails();
    void Select(int row);
    void ScrollToRow(int row);
    void StartHelpers();
    void StopHelpers();

    CPageList m_pages;
    CThumbnailShelf m_shelf;
    std::unique_ptr<CThumbnailMaker> m_maker;
    std::unique_ptr<CFolderWatcher> m_watcher;
    CString m_folder;
    // The selected page by number, so that pages joining before it do not move the selection.
    int m_nSelectedNumber = 0;
    // By page file.
    std::map<CString, Mark> m_marks;
};
