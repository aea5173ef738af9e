// The preview of the whole bed with the scan area on it as a rectangle; dragging a new rectangle
// chooses the area. Positions are millimetres from the bed's top-left corner.
#pragma once

#include "ScanSettings.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace twscan {

class PreviewArea : public QWidget {
    Q_OBJECT
public:
    explicit PreviewArea(QWidget* parent = nullptr);

    void setBed(const ScanArea& bed);
    void setArea(const ScanArea& area);
    void setImage(const QImage& image);
    ScanArea area() const { return m_area; }
    bool hasImage() const { return !m_image.isNull(); }
    // Where the bed is drawn inside the widget.
    QRectF bedRect() const;

    QSize sizeHint() const override { return {240, 300}; }

signals:
    // The operator dragged a rectangle.
    void areaDragged(const ScanArea& area);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF toMillimetres(const QPointF& point) const;
    QRectF toWidget(const ScanArea& area) const;
    void dragTo(const QPointF& point);

    ScanArea m_bed{0, 0, 210, 297};
    ScanArea m_area;
    ScanArea m_areaBeforeDrag;
    QImage m_image;
    std::optional<QPointF> m_dragStart; // millimetres
};

} // namespace twscan
