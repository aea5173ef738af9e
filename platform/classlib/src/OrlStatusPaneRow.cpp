/*
 * Lays out status bar panes by hand instead of through a Qt layout. SetPanes and every resize run
 * PlacePanes, which works from the stored slots and the current width. The slots hold plain
 * pointers, so the pane widgets must outlive their use here.
 */
#include "OrlStatusPaneRow.h"

#include <algorithm>

namespace {

// The gap that Qt's status bar keeps between its widgets.
constexpr int kGap = 6;

} // namespace

OrlStatusPaneRow::OrlStatusPaneRow(QWidget* parent) : QWidget(parent) {
    // Ignored lets the parent layout set the width without regard to the size hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void OrlStatusPaneRow::SetPanes(std::vector<Slot> panes) {
    m_slots = std::move(panes);
    PlacePanes();
    updateGeometry();
}

int OrlStatusPaneRow::FixedWidths() const {
    int sum = 0;
    for (const Slot& slot : m_slots)
        sum += slot.stretch ? 0 : std::max(slot.width, 0);
    // Gaps lie only between panes: widths 50 and 80 with a stretch pane give 130 + 2 * 6 = 142.
    return sum + kGap * std::max(static_cast<int>(m_slots.size()) - 1, 0);
}

int OrlStatusPaneRow::PaneHeight() const {
    int height = 0;
    for (const Slot& slot : m_slots)
        height = std::max(height, slot.pane->sizeHint().height());
    return height;
}

QSize OrlStatusPaneRow::sizeHint() const {
    return {FixedWidths(), PaneHeight()};
}

// Any width: what does not fit is clipped.
QSize OrlStatusPaneRow::minimumSizeHint() const {
    return {0, PaneHeight()};
}

void OrlStatusPaneRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlacePanes();
}

void OrlStatusPaneRow::PlacePanes() {
    // Each stretch pane gets this whole remainder; it is 0 when the fixed panes already fill the
    // row.
    const int stretchWidth = std::max(width() - FixedWidths(), 0);
    int x = 0;
    for (const Slot& slot : m_slots) {
        const int paneWidth = slot.stretch ? stretchWidth : std::max(slot.width, 0);
        slot.pane->setGeometry(x, 0, paneWidth, height());
        x += paneWidth + kGap;
    }
}
