/*
 * Shows a document by laying out its pages first and rendering them only when they are painted.
 * loadFile records the page sizes, layoutPages turns them into slots and a scroll range, and
 * paintEvent renders the pages it needs and drops those out of view. The sizes, the slots and the
 * cached images share the page index, so layoutPages must run after any change of the sizes or the
 * window's width.
 */
#include "PdfPageView.h"

#include <poppler-qt6.h>

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int kGap = 8;
// A page whose rendering would exceed this is drawn blank: a hostile page size must not exhaust memory.
constexpr qint64 kMaxPagePixels = 64LL * 1024 * 1024;
const QColor kBackground(128, 128, 128);

// Keeps a zero width out of the divisions below. A default QSizeF is -1 by -1 and fails here too.
bool isDrawable(const QSizeF& size) {
    return size.width() > 0 && size.height() > 0;
}
} // namespace

PdfPageView::PdfPageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // paintEvent fills the exposed area itself.
    viewport()->setAutoFillBackground(false);
}

PdfPageView::~PdfPageView() = default;

bool PdfPageView::loadFile(const QString& path) {
    m_document.reset();
    m_path.clear();
    m_pageSizes.clear();
    m_rendered.clear();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    // Poppler also returns a document for a file whose password is missing, but locked, so a
    // non-null pointer is not enough.
    const bool usable = document && !document->isLocked();
    if (usable) {
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
        for (int i = 0; i < document->numPages(); ++i) {
            const std::unique_ptr<Poppler::Page> page = document->page(i);
            // A page that cannot be read still gets an entry, so that indexes stay equal to page
            // numbers.
            m_pageSizes.push_back(page ? page->pageSizeF() : QSizeF());
        }
        m_document = std::move(document);
        m_path = path;
    }
    // Needed after a failure as well: it empties the slots and sets the scroll range to zero.
    layoutPages();
    showFirstPage();
    viewport()->update();
    return usable;
}

void PdfPageView::showFirstPage() {
    verticalScrollBar()->setValue(0);
}

int PdfPageView::pageWidth() const {
    return std::max(0, viewport()->width() - 2 * kGap);
}

// With a viewport of 400 x 500, pages are 384 wide. An A4 page of 595 x 842 points becomes 543
// high, so two pages start at 8 and 559, the content is 1110 high and the scroll range is 0 to
// 610. Cached images are dropped because their width may no longer fit.
void PdfPageView::layoutPages() {
    m_slots.clear();
    m_rendered.clear();
    const int width = pageWidth();
    int top = kGap;
    for (const QSizeF& size : m_pageSizes) {
        const int height = isDrawable(size) ? static_cast<int>(width * size.height() / size.width()) : 0;
        m_slots.push_back({top, height});
        top += height + kGap;
    }
    const int contentHeight = m_slots.empty() ? 0 : top;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(40);
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
}

// The reference stays valid until the entry is erased, as map nodes do not move. A page that is
// too large or fails to render is cached as a null image, so it is not tried again at each paint.
const QImage& PdfPageView::renderedPage(int index) {
    auto found = m_rendered.find(index);
    if (found != m_rendered.end())
        return found->second;
    QImage image;
    const QSizeF size = m_pageSizes[index];
    // Widened before multiplying, since the product can exceed an int.
    const qint64 pixels = static_cast<qint64>(pageWidth()) * m_slots[index].height;
    if (isDrawable(size) && pixels > 0 && pixels <= kMaxPagePixels) {
        const std::unique_ptr<Poppler::Page> page = m_document->page(index);
        // Page sizes are in points (1/72 inch); this resolution makes the page as wide as the window.
        const double dpi = 72.0 * pageWidth() / size.width();
        if (page)
            image = page->renderToImage(dpi, dpi);
    }
    return m_rendered.emplace(index, std::move(image)).first->second;
}

// With no page visible both bounds are -1, which drops every image.
void PdfPageView::dropPagesOutside(int first, int last) {
    std::erase_if(m_rendered, [&](const auto& entry) { return entry.first < first || entry.first > last; });
}

// The bottom row is inclusive. A slot with top 8 and height 543 covers rows 8 to 550, so it no
// longer meets an area that starts at 551.
bool PdfPageView::intersects(int index, int top, int bottom) const {
    const PageSlot& slot = m_slots[index];
    return slot.height > 0 && slot.top <= bottom && slot.top + slot.height > top;
}

void PdfPageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), kBackground);
    const int offset = verticalScrollBar()->value();
    int firstVisible = -1;
    int lastVisible = -1;
    for (int i = 0; i < static_cast<int>(m_slots.size()); ++i) {
        // Visibility is judged by the whole viewport and not by the exposed area, otherwise
        // repainting a small strip would drop images of pages still on screen.
        if (!intersects(i, offset, offset + viewport()->height() - 1))
            continue;
        firstVisible = firstVisible < 0 ? i : firstVisible;
        lastVisible = i;
        if (!intersects(i, event->rect().top() + offset, event->rect().bottom() + offset))
            continue;
        const QRect target(kGap, m_slots[i].top - offset, pageWidth(), m_slots[i].height);
        // The white sheet remains when there is no image to draw over it.
        painter.fillRect(target, Qt::white);
        const QImage& image = renderedPage(i);
        if (!image.isNull())
            painter.drawImage(target.topLeft(), image);
    }
    // Pages scrolled out of view give their memory back; a long document keeps only what is shown.
    dropPagesOutside(firstVisible, lastVisible);
}

void PdfPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    layoutPages();
}

// Moves the pixels already painted, so only the uncovered strip needs a paint event.
void PdfPageView::scrollContentsBy(int dx, int dy) {
    viewport()->scroll(dx, dy);
}
