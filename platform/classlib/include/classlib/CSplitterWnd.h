// A static splitter: a fixed grid of panes, one row or one column, each a view made by run-time
// class. Every pane but the last keeps its ideal size; the last takes the rest.
#pragma once

#include <classlib/AfxIds.h>
#include <classlib/CWnd.h>

#include <vector>

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)

public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    // FALSE for a grid of more than one row and more than one column.
    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                      UINT nID = AFX_IDW_PANE_FIRST);
    // sizeInit gives the pane's ideal width (its column) and height (its row).
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                            CCreateContext* pContext);
    virtual void RecalcLayout();

    CWnd* GetPane(int row, int col) const;
    // The pane that holds the keyboard focus, else the frame's active view if it is a pane; null when
    // neither is. pRow and pCol, when given, receive its place.
    CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr) const;
    // Makes the pane the frame's active view and gives it the focus.
    void SetActivePane(int row, int col);
    // The pane after (or before) the active one, going round along the rows.
    void ActivateNext(BOOL bPrev = FALSE);
    int IdFromRowCol(int row, int col) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col; }
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }

protected:
    QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* pParentWidget) override;
    void AdoptChild(CWnd* pChild) override;

    afx_msg void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()

private:
    struct Track {
        int nIdealSize = 0;
    };

    // The panes lie along the splitter's one direction: columns, or rows when there is one column.
    bool Horizontal() const { return m_nRows == 1; }
    std::vector<Track>& Tracks() { return Horizontal() ? m_cols : m_rows; }
    void OnSplitterMoved();

    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<Track> m_rows;
    std::vector<Track> m_cols;
};
