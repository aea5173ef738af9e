// The PDF control's window: the pages of one document in a column, each fitted to the window's width,
// scrolled vertically. A document poppler cannot open leaves the window empty.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace Poppler {
class Document;
}

class PdfPageView : public QAbstractScrollArea {
public:
    explicit PdfPageView(QWidget* parent = nullptr);
    ~PdfPageView() override;

    // Replaces the shown document; false, and an empty window, when the file cannot be opened.
    bool loadFile(const QString& path);
    // The path of the loaded document as it was asked for, empty when none is loaded.
    QString filePath() const { return m_path; }
    void showFirstPage();
    int pageCount() const { return static_cast<int>(m_pageSizes.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct PageSlot {
        int top;
        int height;
    };

    void layoutPages();
    int pageWidth() const;
    const QImage& renderedPage(int index);
    void dropPagesOutside(int first, int last);
    bool intersects(int index, int top, int bottom) const;

    std::unique_ptr<Poppler::Document> m_document;
    QString m_path;
    std::vector<QSizeF> m_pageSizes;
    std::vector<PageSlot> m_slots;
    // Pages rendered at the current width; rendering happens once per width, not per paint.
    std::map<int, QImage> m_rendered;
};
