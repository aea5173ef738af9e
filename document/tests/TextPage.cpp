/*
 * Draws known lines of text with Qt, writes them as a page file and predicts where a phrase's ink
 * lies. Drawing and prediction share the layout, the font and the turn about the centre, and each
 * works out a line's baseline by the same sum, so a change to the placement in Drawn has to be
 * repeated in PhraseBox. Save draws the page afresh and copies its grey levels, or cuts them at a
 * threshold for a bilevel page.
 */
#include "TextPage.h"

#include <imagefile/CRasterPage.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace orl::test {

namespace {

constexpr int kPaper = 255;
constexpr int kNoisyPaper = 228;
constexpr int kNoisyInk = 40;
constexpr double kNoiseDeviation = 14;
// Below this grey level a pixel is black on a bilevel page.
constexpr int kBilevelThreshold = 140;

// The size is set in pixels, so it does not depend on the resolution of the paint device.
QFont textFont(int pixelSize) {
    QFont font("Noto Sans CJK SC");
    font.setPixelSize(pixelSize);
    return font;
}

// Points go through these steps from last to first: the page's centre moves to the origin, the
// page turns, the centre moves back. On a 1400 x 400 page the point (700, 200) stays put.
QTransform turned(const TextPageLayout& layout) {
    QTransform turn;
    turn.translate(layout.width / 2.0, layout.height / 2.0);
    turn.rotate(layout.turnDegrees);
    turn.translate(-layout.width / 2.0, -layout.height / 2.0);
    return turn;
}

void addGrain(QImage& image) {
    // The fixed seed repeats the same grain, so a reading test meets the same picture on each run.
    std::mt19937 random(24);
    std::normal_distribution<double> noise(0, kNoiseDeviation);
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // Ink drawn on white becomes print on the off-white sheet, then the grain goes on both.
            const double level = kNoisyInk + (kNoisyPaper - kNoisyInk) * row[x] / 255.0 + noise(random);
            // Noise has no bounds, and paper at 228 passes 255 at two deviations (228 + 28), so
            // the level is limited before the cast, which is undefined for a value outside the
            // byte's range.
            row[x] = static_cast<uchar>(std::clamp(level, 0.0, 255.0));
        }
    }
}

// A photograph: blotches of dark and middle grey.
void drawPhoto(QPainter& painter, const QRectF& area) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> level(0, 160);
    std::uniform_real_distribution<double> share(0, 1);
    painter.fillRect(area, QColor(70, 70, 70));
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 400; ++i) {
        const int grey = level(random);
        // Blotches measure 1.5 % to 6.5 % of the area's width. Their size is taken off the range
        // of positions below to keep them inside the area.
        const double size = 0.05 * area.width() * (0.3 + share(random));
        painter.setBrush(QColor(grey, grey, grey));
        painter.drawEllipse(QRectF(area.left() + share(random) * (area.width() - size),
                                   area.top() + share(random) * (area.height() - size), size, size));
    }
}

} // namespace

TextPage::TextPage(std::vector<std::string> lines, const TextPageLayout& layout)
    : m_lines(std::move(lines)), m_layout(layout) {}

// Gives an empty box if the line lacks the phrase and throws if there is no such line. The box
// belongs to the page before `quarterTurns`, which are not applied here.
QRectF TextPage::PhraseBox(std::size_t line, const std::string& phrase) const {
    const QString text = QString::fromStdString(m_lines.at(line));
    const QString part = QString::fromStdString(phrase);
    const qsizetype at = text.indexOf(part);
    if (at < 0)
        return {};
    const QFontMetricsF metrics(textFont(m_layout.pixelSize));
    // This box is relative to the start of the phrase on its baseline, hence the shift by the
    // advance of the text before it. For a turned page, mapRect returns the upright rectangle
    // around the turned box, which is a little larger than the ink.
    QRectF ink = metrics.tightBoundingRect(part);
    ink.translate(m_layout.left + metrics.horizontalAdvance(text.left(at)),
                  m_layout.firstBaseline + static_cast<double>(line) * m_layout.lineSpacing);
    return turned(m_layout).mapRect(ink);
}

QImage TextPage::Drawn() const {
    QImage image(m_layout.width, m_layout.height, QImage::Format_Grayscale8);
    image.fill(m_layout.darkBorder > 0 ? QColor(30, 30, 30) : QColor(kPaper, kPaper, kPaper));
    {
        // The inner block ends the painter before the image's pixels are changed directly or the
        // image is returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setTransform(turned(m_layout));
        if (m_layout.darkBorder > 0) {
            const int inset = m_layout.darkBorder;
            painter.fillRect(QRect(inset, inset, m_layout.width - 2 * inset, m_layout.height - 2 * inset), Qt::white);
        }
        // Photos come before rules and text, so that both stay visible where they cross a photo.
        for (const QRectF& photo : m_layout.photos)
            drawPhoto(painter, photo);
        painter.setPen(QPen(Qt::black, 3));
        for (const QLineF& rule : m_layout.rules)
            painter.drawLine(rule);
        painter.setFont(textFont(m_layout.pixelSize));
        painter.setPen(Qt::black);
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            painter.drawText(QPointF(m_layout.left, m_layout.firstBaseline + static_cast<double>(i) * m_layout.lineSpacing),
                             QString::fromStdString(m_lines[i]));
    }
    // Grain goes on after all drawing, so it covers text, photos and the dark border alike.
    if (m_layout.noisyPaper)
        addGrain(image);
    // An odd number of turns swaps the sides, 1400 x 400 becoming 400 x 1400, which is why Save
    // takes its size from the image and not from the layout.
    if (m_layout.quarterTurns % 4 != 0)
        return image.transformed(QTransform().rotate(90.0 * m_layout.quarterTurns));
    return image;
}

void TextPage::Save(const std::filesystem::path& path, PageFile file) const {
    ASSERT_NE(file, PageFile::ColourJpeg) << "text pages are grey or bilevel";
    const QImage image = Drawn();
    CRasterPage page;
    page.m_width = image.width();
    page.m_height = image.height();
    page.m_bitCount = file == PageFile::G4 ? 1 : 8;
    page.m_stride = (page.m_width * static_cast<INT>(page.m_bitCount) + 31) / 32 * 4;
    page.m_xDpi = page.m_yDpi = m_layout.dpi;
    ASSERT_TRUE(page.AllocateRows());
    for (int y = 0; y < image.height(); ++y) {
        const uchar* grey = image.constScanLine(y);
        BYTE* row = page.m_rows[y];
        std::fill_n(row, page.m_stride, BYTE{0});
        for (int x = 0; x < image.width(); ++x) {
            // On noisy paper, ink at 40 and paper at 228 both lie more than six deviations of 14
            // from the threshold of 140, so grain hardly ever flips a solid pixel.
            if (page.m_bitCount == 8)
                row[x] = grey[x];
            else if (grey[x] < kBilevelThreshold)
                row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
    }
    const std::u8string name = path.u8string();
    const std::u16string wide(name.begin(), name.end());
    ASSERT_EQ(page.SaveToFile(wide.c_str(), file == PageFile::G4 ? 0x01000003 : 0), 1) << path;
}

} // namespace orl::test
