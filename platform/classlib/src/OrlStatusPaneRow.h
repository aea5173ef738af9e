// The row of a status bar's panes. Panes keep their pixel widths and sit left to right; a pane
// that does not fit is clipped at the row's right edge, so the panes never make the window wider.
#pragma once

#include <QWidget>

#include <vector>

class OrlStatusPaneRow : public QWidget {
public:
    struct Slot {
        QWidget* pane;
        int width;
        bool stretch; // takes what the other panes leave of the row
    };

    explicit OrlStatusPaneRow(QWidget* parent);

    void SetPanes(std::vector<Slot> panes);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlacePanes();
    int FixedWidths() const;
    int PaneHeight() const;

    std::vector<Slot> m_slots;
};
