/*
 * Splits a window into a single row or a single column of panes on top of a QSplitter.
 * CreateStatic fixes the grid and has to succeed before CreateView, which fills a cell with a view
 * whose control ID encodes its row and column; AdoptChild reads that ID back to put the widget in
 * its place. The ideal sizes kept per row and column feed RecalcLayout, and a dragged bar writes
 * them back, so a later resize keeps the user's choice. The active pane is looked up by focus and
 * then by the frame's active view.
 */
#include <classlib/CSplitterWnd.h>

#include <classlib/CFrameWnd.h>
#include <classlib/CView.h>

#include <QApplication>
#include <QSplitter>

#include <algorithm>

namespace {

// The splitter bar with its borders, as wide as the class library has always drawn it.
constexpr int kSplitterGap = 7;

} // namespace

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
    // One QSplitter lays out in one direction only, so 1x3 and 3x1 pass while 2x2 is refused. A
    // splitter that already has its window is refused too, or its tracks would be reset under
    // existing panes.
    if (nRows < 1 || nCols < 1 || (nRows > 1 && nCols > 1) || GetSafeHwnd())
        return FALSE;
    m_nRows = nRows;
    m_nCols = nCols;
    m_rows.assign(static_cast<size_t>(nRows), Track{});
    m_cols.assign(static_cast<size_t>(nCols), Track{});
    return CreateEx(0, u"AfxSplitter", nullptr, dwStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID);
}

QWidget* CSplitterWnd::CreateWidget(const CREATESTRUCT& /*cs*/, QWidget* pParentWidget) {
    auto* splitter = new QSplitter(Horizontal() ? Qt::Horizontal : Qt::Vertical, pParentWidget);
    splitter->setHandleWidth(kSplitterGap);
    // Keeps a drag from shrinking a pane to nothing.
    splitter->setChildrenCollapsible(false);
    // Qt emits splitterMoved when a handle is moved, not from setSizes, so RecalcLayout doesn't
    // feed its own results back as ideal sizes. With the splitter as context object the connection
    // ends together with the widget.
    QObject::connect(splitter, &QSplitter::splitterMoved, splitter, [this] { OnSplitterMoved(); });
    return splitter;
}

// A pane goes to its place in the line, whatever order the panes are made in.
void CSplitterWnd::AdoptChild(CWnd* pChild) {
    auto* splitter = static_cast<QSplitter*>(GetWidget());
    // The offset from the first pane ID is read as row * 16 + column: 2 is column 2 of a single
    // row, 32 is row 2 of a single column.
    int id = pChild->GetDlgCtrlID() - static_cast<int>(AFX_IDW_PANE_FIRST);
    int position = Horizontal() ? id % 16 : id / 16;
    // The index ends up one past the last widget with a lower position. With panes 0 and 2
    // present, a new pane 1 gets index 1 and pushes pane 2 along.
    int index = 0;
    for (int i = 0; i < splitter->count(); ++i) {
        CWnd* pane = CWnd::FromWidget(splitter->widget(i));
        int other = pane ? pane->GetDlgCtrlID() - static_cast<int>(AFX_IDW_PANE_FIRST) : 0;
        if ((Horizontal() ? other % 16 : other / 16) < position)
            index = i + 1;
    }
    splitter->insertWidget(index, pChild->GetWidget());
    // Stretch factors belong to an index, and an insertion shifts the indexes, so all are set
    // again; the last pane alone takes up extra space.
    for (int i = 0; i < splitter->count(); ++i)
        splitter->setStretchFactor(i, i + 1 == splitter->count() ? 1 : 0);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext) {
    // A cell that already holds a pane is refused, because two panes with the same ID couldn't be
    // told apart by GetPane.
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || !pViewClass || GetPane(row, col))
        return FALSE;
    CObject* object = pViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(object);
    // The runtime class may make an object that isn't a window, which is deleted here. A null
    // object takes the same path, as deleting null does nothing.
    if (!view) {
        delete object;
        return FALSE;
    }
    // Stored before Create, so that any layout run while the view is being made already sees the
    // sizes.
    m_cols[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
    m_rows[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
    // A view that fails to create has deleted itself.
    return view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(CPoint(0, 0), sizeInit), this,
                        static_cast<UINT>(IdFromRowCol(row, col)), pContext);
}

// Gives the panes their ideal sizes in order and the last one the remainder. With a length of 300,
// three panes and ideals of 100 and 50, the two bars take 14 and leave 286, so the sizes are 100,
// 50 and 136.
void CSplitterWnd::RecalcLayout() {
    auto* splitter = static_cast<QSplitter*>(GetWidget());
    if (!splitter || splitter->count() == 0)
        return;
    int length = Horizontal() ? splitter->width() : splitter->height();
    int left = std::max(0, length - kSplitterGap * (splitter->count() - 1));
    std::vector<Track>& tracks = Tracks();
    QList<int> sizes;
    for (int i = 0; i < splitter->count(); ++i) {
        bool last = i + 1 == splitter->count();
        // A negative ideal counts as 0, and an ideal larger than the space left is cut to it, so
        // left can't go below 0.
        int size = last ? left : std::min(std::max(tracks[static_cast<size_t>(i)].nIdealSize, 0), left);
        sizes.append(size);
        left -= size;
    }
    splitter->setSizes(sizes);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

// A bar the user dragged sets the new ideal sizes.
void CSplitterWnd::OnSplitterMoved() {
    auto* splitter = static_cast<QSplitter*>(GetWidget());
    QList<int> sizes = splitter->sizes();
    std::vector<Track>& tracks = Tracks();
    // The last widget's size isn't stored, since RecalcLayout gives it whatever remains.
    for (qsizetype i = 0; i + 1 < sizes.size() && i < static_cast<qsizetype>(tracks.size()); ++i)
        tracks[static_cast<size_t>(i)].nIdealSize = sizes[i];
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
    return GetDlgItem(IdFromRowCol(row, col));
}

// The focus decides before the frame's active view: a click into a pane moves the focus there
// without making the pane the active view.
CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) const {
    const QWidget* focus = QApplication::focusWidget();
    const CFrameWnd* frame = GetParentFrame();
    const CWnd* activeView = frame ? frame->GetActiveView() : nullptr;
    // Two full passes over the grid, so that a focused pane in a late cell still wins over an
    // active view in an earlier one.
    for (const bool byFocus : {true, false}) {
        for (int row = 0; row < m_nRows; ++row) {
            for (int col = 0; col < m_nCols; ++col) {
                CWnd* pane = GetPane(row, col);
                if (!pane)
                    continue;
                // The focus may be on a control deep inside the pane, so being an ancestor of the
                // focus widget counts as well.
                const bool active = byFocus ? focus && (pane->GetWidget() == focus ||
                                                        pane->GetWidget()->isAncestorOf(focus))
                                            : pane == activeView;
                if (!active)
                    continue;
                if (pRow)
                    *pRow = row;
                if (pCol)
                    *pCol = col;
                return pane;
            }
        }
    }
    return nullptr;
}

void CSplitterWnd::SetActivePane(int row, int col) {
    CWnd* pane = GetPane(row, col);
    if (!pane)
        return;
    CFrameWnd* frame = GetParentFrame();
    // A pane that isn't a CView gets the focus alone, and the frame's active view stays as it was.
    if (auto* view = dynamic_cast<CView*>(pane); view && frame)
        frame->SetActiveView(view);
    pane->SetFocus();
}

void CSplitterWnd::ActivateNext(BOOL bPrev) {
    int row = 0;
    int col = 0;
    if (!GetActivePane(&row, &col))
        return;
    const int count = m_nRows * m_nCols;
    // Cells are numbered row by row and wrap at both ends. Adding count - 1 steps back without
    // going negative: with three columns, back from cell 0 is (0 + 2) % 3 = 2, and forward from
    // cell 2 is 3 % 3 = 0.
    const int next = (row * m_nCols + col + (bPrev ? count - 1 : 1)) % count;
    SetActivePane(next / m_nCols, next % m_nCols);
}
