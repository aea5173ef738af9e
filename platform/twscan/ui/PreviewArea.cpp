/*
 * Draws the bed, a preview image and the chosen area, and lets the operator drag a new area. Areas
 * are kept in millimetres; bedRect works out the bed's place from the widget's present size, and
 * toMillimetres and toWidget convert through it, so a resize needs no update of the area. A drag
 * runs from press through moves to release. setArea emits nothing; areaDragged comes from a
 * finished drag.
 */
#include "PreviewArea.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace twscan {

PreviewArea::PreviewArea(QWidget* parent) : QWidget(parent) {
    setMinimumSize(160, 200);
    setCursor(Qt::CrossCursor);
}

void PreviewArea::setBed(const ScanArea& bed) {
    // bedRect divides by both sides of the bed, so a bed without size is ignored and the earlier
    // one stays.
    if (bed.width > 0 && bed.height > 0)
        m_bed = bed;
    update();
}

void PreviewArea::setArea(const ScanArea& area) {
    m_area = area;
    update();
}

void PreviewArea::setImage(const QImage& image) {
    m_image = image;
    update();
}

QRectF PreviewArea::bedRect() const {
    const QRectF room = QRectF(rect()).adjusted(2, 2, -2, -2);
    // The smaller scale fits both sides and keeps the proportions: a bed of 216 by 297 in a room
    // of 432 by 400 gets 400 / 297, about 1.35, not 2.
    const double scale = std::min(room.width() / m_bed.width, room.height() / m_bed.height);
    const QSizeF size(m_bed.width * scale, m_bed.height * scale);
    return QRectF(room.topLeft() + QPointF((room.width() - size.width()) / 2, 0), size);
}

QPointF PreviewArea::toMillimetres(const QPointF& point) const {
    const QRectF bed = bedRect();
    const double x = (point.x() - bed.left()) / bed.width() * m_bed.width;
    const double y = (point.y() - bed.top()) / bed.height() * m_bed.height;
    // A drag may leave the bed; clamping ends the area at the edge.
    return {std::clamp(x, 0.0, m_bed.width), std::clamp(y, 0.0, m_bed.height)};
}

QRectF PreviewArea::toWidget(const ScanArea& area) const {
    const QRectF bed = bedRect();
    const double sx = bed.width() / m_bed.width;
    const double sy = bed.height() / m_bed.height;
    return {bed.left() + area.left * sx, bed.top() + area.top * sy, area.width * sx, area.height * sy};
}

void PreviewArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF bed = bedRect();
    painter.fillRect(bed, isEnabled() ? Qt::white : palette().color(QPalette::Window));
    if (!m_image.isNull() && isEnabled())
        painter.drawImage(bed, m_image);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(bed);
    if (!isEnabled() || m_area.width <= 0 || m_area.height <= 0)
        return;
    painter.setPen(QPen(QColor(0, 120, 215), 2, Qt::DashLine));
    painter.setBrush(QColor(0, 120, 215, 40));
    painter.drawRect(toWidget(m_area));
}

void PreviewArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // A set m_dragStart marks a drag in progress; moves and releases without it are ignored.
    m_dragStart = toMillimetres(event->position());
    // dragTo overwrites m_area at every move, so the release needs this copy to undo a mere click.
    m_areaBeforeDrag = m_area;
}

void PreviewArea::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragStart)
        dragTo(event->position());
}

void PreviewArea::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragStart || event->button() != Qt::LeftButton)
        return;
    dragTo(event->position());
    m_dragStart.reset();
    // A click without a drag keeps the area.
    if (m_area.width < 1 || m_area.height < 1) {
        // Less than 1 mm either way counts as a click: 50 by 0.4 brings the former area back and
        // emits nothing.
        setArea(m_areaBeforeDrag);
        return;
    }
    emit areaDragged(m_area);
}

void PreviewArea::dragTo(const QPointF& point) {
    const QPointF end = toMillimetres(point);
    // normalized() puts the corners in order for a drag up or to the left: from (100, 80) to (40,
    // 20) gives left 40, top 20, width 60, height 60.
    const QRectF r = QRectF(*m_dragStart, end).normalized();
    m_area = {r.left(), r.top(), r.width(), r.height()};
    update();
}

} // namespace twscan
