#include "SmallView.h"

#include "MainFrm.h"
#include "OrlCaptureTool.h"
#include "OrlCaptureToolDoc.h"
#include "PageFile.h"
#include "PageFolder.h"

#include <ThumbnailLayout.h>

#include <QCoreApplication>

#include <algorithm>

namespace {

// Apart from the selection's red frame and from paper, print and photographs alike.
constexpr COLORREF kDocumentStartColour = RGB(0, 150, 70);
constexpr COLORREF kSeparatorSheetColour = RGB(240, 130, 0);
constexpr int kMarkHeight = 20;
constexpr COLORREF kFrameColour = RGB(255, 0, 0);
constexpr COLORREF kPlaceholderColour = RGB(236, 236, 236);
constexpr COLORREF kDamagedColour = RGB(255, 235, 235);
constexpr COLORREF kDamagedTextColour = RGB(170, 0, 0);
// A page not made yet stands as an A4 sheet.
constexpr int kPlaceholderWidth = 210;
constexpr int kPlaceholderHeight = 297;
// Far more than a screen of rows and what is asked for around it; about 60 KB each.
constexpr std::size_t kThumbnailsHeld = 256;

CString FileNameOf(const CString& path) {
    return path.Mid(path.ReverseFind(u'/') + 1);
}

std::vector<CPageEntry> WithoutPagesInFlight(const CString& folder, std::vector<CPageEntry> pages) {
    const CPagesInFlight& inFlight = theApp.m_scanWorker.PagesInFlight();
    std::erase_if(pages, [&](const CPageEntry& page) { return inFlight.Held(folder, page.number); });
    return pages;
}

} // namespace

IMPLEMENT_DYNCREATE(CSmallView, CThumbnailView)

BEGIN_MESSAGE_MAP(CSmallView, CThumbnailView)
ON_WM_LBUTTONDOWN()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONUP()
ON_WM_VSCROLL()
ON_WM_MOUSEMOVE()
ON_WM_DESTROY()
ON_MESSAGE(WM_THUMBNAILS_MADE, OnThumbnailsMade)
ON_MESSAGE(WM_FOLDER_LISTED, OnFolderListed)
END_MESSAGE_MAP()

CSmallView::CSmallView() : m_shelf(kThumbnailsHeld) {}

CSmallView::~CSmallView() {
    StopHelpers();
}

void CSmallView::StartHelpers() {
    const HWND window = m_hWnd;
    m_maker = std::make_unique<CThumbnailMaker>(CThumbnailCache(CThumbnailCache::UserFolder()),
                                                [window] { ::PostMessage(window, WM_THUMBNAILS_MADE, 0, 0); });
    m_watcher = std::make_unique<CFolderWatcher>([window] { ::PostMessage(window, WM_FOLDER_LISTED, 0, 0); });
}

// Before the window goes: the helpers post to it.
void CSmallView::StopHelpers() {
    m_maker.reset();
    m_watcher.reset();
}

void CSmallView::OnDestroy() {
    StopHelpers();
    CThumbnailView::OnDestroy();
}

std::vector<CString> CSmallView::GetPagePaths() const {
    return m_pages.Paths();
}

int CSmallView::ShowFolder(const CString& folder, std::vector<CString>& notPageFiles) {
    m_folder = folder;
    m_pages.Reset(WithoutPagesInFlight(folder, CPageFolder::List(folder, &notPageFiles)));
    m_shelf.Clear();
    m_marks.clear();
    if (m_watcher)
        m_watcher->Watch(folder, m_pages.Entries());
    Select(m_pages.Count() - 1);
    ScrollToRow(m_nSelectedIndex);
    // The thumbnails in view are made while the page view opens its page.
    AskForThumbnails();
    Invalidate(TRUE);
    return m_pages.Count();
}

void CSmallView::AddScannedPage(const CString& path) {
    CPageEntry page{CPageFile::NumberOf(path), path, CPageFolder::VersionOf(path).value_or(CFileVersion{}), {}};
    // Selected where the strip stands: the operator scrolls to it, as during a scan before.
    Select(m_pages.Add(std::move(page)));
    Invalidate(TRUE);
}

void CSmallView::ForgetPages(const std::set<CString>& paths) {
    m_pages.Remove(paths);
    Select(std::min(m_nSelectedIndex, m_pages.Count() - 1));
    Invalidate(TRUE);
}

void CSmallView::MarkDocumentStart(const CString& path, int number) {
    SetMark(path, {CString(QCoreApplication::translate("Capture", "Document %1").arg(number)), kDocumentStartColour});
}

void CSmallView::MarkSeparatorSheet(const CString& path) {
    SetMark(path, {CString(QCoreApplication::translate("Capture", "Separator sheet")), kSeparatorSheetColour});
}

void CSmallView::SetMark(const CString& path, Mark mark) {
    m_marks.insert_or_assign(path, std::move(mark));
    Invalidate(TRUE);
}

void CSmallView::ClearImage() {
    m_pages.Reset({});
    m_shelf.Clear();
    m_marks.clear();
    Select(-1);
    Invalidate(TRUE);
}

BOOL CSmallView::RowsInViewReady() const {
    const auto [first, last] = RowsInView();
    for (int row = first; row <= last; ++row)
        if (!m_shelf.Holds(m_pages.Entries()[row]))
            return FALSE;
    return TRUE;
}

void CSmallView::Select(int row) {
    m_nSelectedIndex = row >= 0 && row < m_pages.Count() ? row : m_pages.Count() - 1;
    m_nSelectedNumber = m_nSelectedIndex >= 0 ? m_pages.Entries()[m_nSelectedIndex].number : 0;
}

void CSmallView::UpdateScrollSizes() {
    CRect client;
    GetClientRect(&client);
    SetScrollSizes(MM_TEXT, CSize(m_nCellWidth, ThumbnailLayout::ContentHeight(m_pages.Count())),
                   CSize(m_nCellWidth, client.Height()), CSize(m_nCellWidth, m_nCellHeight));
}

// Only as far as the row needs: a row in view stays where it is.
void CSmallView::ScrollToRow(int row) {
    if (row < 0)
        return;
    UpdateScrollSizes();
    CRect client;
    GetClientRect(&client);
    const int top = ThumbnailLayout::ContentHeight(row);
    const int bottom = ThumbnailLayout::ContentHeight(row + 1);
    const int scrolled = GetScrollPosition().y;
    if (top < scrolled)
        ScrollToPosition(CPoint(0, top));
    else if (bottom > scrolled + client.Height())
        ScrollToPosition(CPoint(0, std::max(0, bottom - client.Height())));
}

void CSmallView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, CSize(100, 100));
    if (!m_maker)
        StartHelpers();
}

std::pair<int, int> CSmallView::RowsInView() const {
    CRect client;
    GetClientRect(&client);
    const int scrolled = GetScrollPosition().y;
    return {ThumbnailLayout::RowAt(scrolled),
            std::min(m_pages.Count() - 1, ThumbnailLayout::RowAt(scrolled + std::max(1, client.Height()) - 1))};
}

// Only the rows in view are composed, at their content positions, in a client-sized bitmap: the cost
// of a paint does not grow with the number of pages, and no paint waits for a decode.
void CSmallView::OnDraw(CDC* pDC) {
    UpdateScrollSizes();
    CRect client;
    GetClientRect(&client);
    CBrush background(m_crBackground);
    const CPoint scroll = GetScrollPosition();
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(pDC, std::max(1, client.Width()), std::max(1, client.Height())))
        return;
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    memDC.FillRect(client, &background);
    memDC.SetViewportOrg(-scroll.x, -scroll.y);
    CBrush* pOldBrush = memDC.SelectObject(&background);
    CFont* pOldFont = memDC.SelectObject(m_pCaptionFont);
    const auto [first, last] = RowsInView();
    for (int row = first; row <= last; ++row)
        DrawRow(&memDC, row);
    memDC.SelectObject(pOldFont);
    memDC.SelectObject(pOldBrush);
    memDC.SetViewportOrg(0, 0);
    pDC->BitBlt(scroll.x, scroll.y, client.Width(), client.Height(), &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(pOldBitmap);
    AskForThumbnails();
}

void CSmallView::DrawRow(CDC* pDC, int row) {
    const CPageEntry& page = m_pages.Entries()[row];
    const CThumbnail* held = m_shelf.Find(page);
    CRasterPage* picture = held ? held->picture.get() : nullptr;
    const ThumbnailLayout placed =
        picture ? ThumbnailLayout::Place(row, picture->m_width, picture->m_height)
                : ThumbnailLayout::Place(row, kPlaceholderWidth, kPlaceholderHeight);
    if (row == m_nSelectedIndex) {
        CPen frame(PS_SOLID, m_nMargin, kFrameColour);
        CPen* pOldPen = pDC->SelectObject(&frame);
        pDC->Rectangle(placed.x, placed.y, placed.FrameRight(), placed.y + placed.height);
        pDC->SelectObject(pOldPen);
    }
    if (picture)
        picture->PaintToDC(pDC->GetSafeHdc(), placed.x, placed.y, placed.width, placed.height, TRUE);
    else
        DrawPlaceholder(pDC, placed, held ? held->problem : CString());
    DrawCaption(pDC, page.path, placed);
    DrawMark(pDC, page.path, placed);
}

// A page not made yet is a plain sheet; a page that cannot be read says so across its sheet.
void CSmallView::DrawPlaceholder(CDC* pDC, const ThumbnailLayout& placed, const CString& problem) {
    if (problem.IsEmpty()) {
        pDC->FillSolidRect(placed.x, placed.y, placed.width, placed.height, kPlaceholderColour);
        return;
    }
    pDC->FillSolidRect(placed.x, placed.y, placed.width, placed.height, kDamagedColour);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(kDamagedTextColour);
    pDC->TextOut(placed.x + 6, placed.y + placed.height / 2 - 8,
                 CString(QCoreApplication::translate("Capture", "Damaged page")));
}

void CSmallView::DrawCaption(CDC* pDC, const CString& path, const ThumbnailLayout& placed) {
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkColor(RGB(255, 255, 255));
    pDC->SetBkMode(OPAQUE);
    const CString caption = FileNameOf(path);
    pDC->TextOut(ThumbnailLayout::kCaptionLeft, placed.CaptionTop(), caption, caption.GetLength());
}

void CSmallView::DrawMark(CDC* pDC, const CString& path, const ThumbnailLayout& placed) {
    const auto mark = m_marks.find(path);
    if (mark == m_marks.end())
        return;
    pDC->FillSolidRect(placed.x, placed.y, placed.width, std::min(kMarkHeight, placed.height), mark->second.colour);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(255, 255, 255));
    pDC->TextOut(placed.x + 3, placed.y + 2, mark->second.label);
}

void CSmallView::AskForThumbnails() {
    if (!m_maker)
        return;
    const auto [first, last] = RowsInView();
    const std::vector<CPageEntry>& pages = m_pages.Entries();
    std::vector<CPageEntry> wanted;
    const auto want = [&](int row) {
        if (row >= 0 && row < m_pages.Count() && !m_shelf.Find(pages[row]))
            wanted.push_back(pages[row]);
    };
    for (int row = first; row <= last; ++row)
        want(row);
    for (int step = 1; step <= std::max(1, last - first + 1); ++step) {
        want(last + step);
        want(first - step);
    }
    m_maker->Want(std::move(wanted));
}

LRESULT CSmallView::OnThumbnailsMade(WPARAM, LPARAM) {
    if (!m_maker)
        return 0;
    for (CThumbnail& made : m_maker->TakeMade()) {
        const int row = m_pages.IndexOf(made.page.number);
        if (row >= 0 && m_pages.Entries()[row].SameFile(made.page))
            m_shelf.Put(std::move(made));
    }
    Invalidate(FALSE);
    return 0;
}

// Pages that appeared or went from outside; the selection stays on its page and the page view is
// left alone.
LRESULT CSmallView::OnFolderListed(WPARAM, LPARAM) {
    std::optional<CFolderListing> listing = m_watcher ? m_watcher->TakeListing() : std::nullopt;
    if (!listing || listing->folder != m_folder)
        return 0;
    // A page of a scan still in flight comes and goes with the scan, whatever a listing found: it is
    // shown already (the worker's send has not yet returned) or arrives through the scan.
    std::set<int> waiting = std::move(listing->waiting);
    const CPagesInFlight& inFlight = theApp.m_scanWorker.PagesInFlight();
    for (const CPageEntry& page : m_pages.Entries())
        if (inFlight.Held(m_folder, page.number))
            waiting.insert(page.number);
    if (!m_pages.Merge(WithoutPagesInFlight(m_folder, std::move(listing->pages)), listing->takenAt, waiting))
        return 0;
    const int selected = m_pages.IndexOf(m_nSelectedNumber);
    Select(selected >= 0 ? selected : std::min(m_nSelectedIndex, m_pages.Count() - 1));
    Invalidate(TRUE);
    return 0;
}

// Opens the clicked page fitted in the page view and describes it in the status bar; a click on
// the selected thumbnail or below the last one reopens the selected page.
void CSmallView::OnLButtonDown(UINT, CPoint point) {
    if (m_pages.Count() == 0)
        return;
    const int row = ThumbnailLayout::RowAt(point.y + GetScrollPosition().y);
    // A point above the window (the button held while leaving it) selects nothing.
    if (row >= 0 && row < m_pages.Count() && row != m_nSelectedIndex) {
        Select(row);
        Invalidate(TRUE);
    }
    if (m_nSelectedIndex < 0)
        return;
    if (auto* doc = dynamic_cast<COrlCaptureToolDoc*>(GetDocument()))
        doc->OpenPage(m_pages.Entries()[m_nSelectedIndex].path);
}

BOOL CSmallView::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CSmallView::OnLButtonUp(UINT nFlags, CPoint point) {
    CThumbnailView::OnLButtonUp(nFlags, point);
}

void CSmallView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    CThumbnailView::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CSmallView::OnMouseMove(UINT nFlags, CPoint point) {
    CThumbnailView::OnMouseMove(nFlags, point);
}
