/*
 * Turns a sheet described in inches into the pixels a scanner would deliver. The drawing calls
 * just append rectangles and barcode matrices to the sheet; nothing becomes pixels until Save.
 * Save goes the other way round from a painter: for each output pixel it maps the pixel's centre
 * back onto the unturned sheet and asks InkAt whether ink lies there. Everything must be drawn
 * before saving, and as saving leaves the sheet unchanged, one sheet can be written with several
 * feeds and file kinds.
 */
#include "TestSheet.h"

#include <imagefile/CRasterPage.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orl::test {

// Each bar starts 0.08 in below the end of the one before: "10" at top 1 gives bars from 1.00 to
// 1.20 and from 1.28 to 1.36. Any character but '1' counts as a thin bar.
void TestSheet::PatchCode(const std::string& pattern, double left, double top, double length) {
    double y = top;
    for (const char bit : pattern) {
        const double thickness = bit == '1' ? 0.20 : 0.08;
        Box(left, y, length, thickness);
        y += thickness + 0.08;
    }
}

void TestSheet::Barcode(const std::string& format, const std::string& text, double x, double y, double module,
                        double height) {
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormatFromString(format));
    if (format == "QRCode") // for text beyond Latin-1
        writer.setEncoding(ZXing::CharacterSet::UTF8);
    // A requested size of 0 by 0 without margin gives the smallest matrix, one cell per module, so
    // that `module` alone sets the printed size.
    const ZXing::BitMatrix matrix = writer.setMargin(0).encode(text, 0, 0);
    Symbol symbol{x, y, module, module, matrix.width(), matrix.height(), {}};
    // A matrix one row high is a 1-D symbol, and its row is stretched to `height`. Other symbols
    // keep square modules and ignore `height`.
    if (matrix.height() == 1)
        symbol.moduleHeight = height;
    for (int row = 0; row < matrix.height(); ++row)
        for (int column = 0; column < matrix.width(); ++column)
            symbol.dark.push_back(matrix.get(column, row));
    m_symbols.push_back(std::move(symbol));
}

void TestSheet::Text(double left, double top, double width, int lines) {
    for (int line = 0; line < lines; ++line)
        for (double x = left; x < left + width; x += 0.11)
            if (int(x * 37 + line * 5) % 9 != 0) // gaps between words
                Box(x, top + line * 0.25, 0.07, 0.1);
}

bool TestSheet::InkAt(double x, double y, const std::vector<const Rect*>& boxes) const {
    for (const Rect* box : boxes) {
        const Rect& r = *box;
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h)
            return true;
    }
    for (const Symbol& s : m_symbols) {
        // Rounding down matters left of and above the symbol: -0.4 becomes column -1 and is
        // rejected, where a plain cast would give 0 and widen the first column.
        const int column = static_cast<int>(std::floor((x - s.x) / s.module));
        const int row = static_cast<int>(std::floor((y - s.y) / s.moduleHeight));
        if (column >= 0 && column < s.columns && row >= 0 && row < s.rows && s.dark[row * s.columns + column])
            return true;
    }
    return false;
}

void TestSheet::Save(const std::filesystem::path& path, PageFile file, const Feed& feed) const {
    CRasterPage page;
    page.m_width = static_cast<INT>(std::lround(m_width * feed.dpi));
    page.m_height = static_cast<INT>(std::lround(m_height * feed.dpi));
    page.m_bitCount = file == PageFile::G4 ? 1 : file == PageFile::GreyJpeg ? 8 : 24;
    // Rows are padded to whole 32-bit words: 1700 pixels at 1 bit take 54 words, 216 bytes.
    page.m_stride = (page.m_width * static_cast<INT>(page.m_bitCount) + 31) / 32 * 4;
    page.m_xDpi = page.m_yDpi = feed.dpi;
    ASSERT_TRUE(page.AllocateRows());
    const double angle = feed.turnDegrees * std::numbers::pi / 180;
    const double cosine = std::cos(angle), sine = std::sin(angle);
    const double cx = m_width / 2, cy = m_height / 2;
    // The inverse of the feed's turn, from page to sheet. At 90 degrees a point 1 in right of the
    // centre comes from 1 in above it, so the sheet's top shows on the right: clockwise.
    const auto toSheet = [&](double u, double v) {
        u -= cx, v -= cy;
        if (feed.upsideDown)
            u = -u, v = -v;
        return std::pair(cx + u * cosine + v * sine, cy - u * sine + v * cosine);
    };
    std::vector<const Rect*> boxes;
    for (INT py = 0; py < page.m_height; ++py) {
        // Only the boxes the row's line through the sheet can meet.
        const double v = (py + 0.5) / feed.dpi;
        // A pixel row is a straight line on the sheet, so its two ends bound the heights it can
        // reach.
        const double top = std::min(toSheet(0, v).second, toSheet(m_width, v).second);
        const double bottom = std::max(toSheet(0, v).second, toSheet(m_width, v).second);
        boxes.clear();
        for (const Rect& r : m_boxes)
            if (r.y <= bottom && r.y + r.h >= top)
                boxes.push_back(&r);
        BYTE* row = page.m_rows[py];
        // The bilevel branch only sets bits, so the row has to start clear; this also gives the
        // padding bytes a fixed value.
        std::fill_n(row, page.m_stride, BYTE{0});
        for (INT px = 0; px < page.m_width; ++px) {
            const auto [x, y] = toSheet((px + 0.5) / feed.dpi, v);
            const bool ink = InkAt(x, y, boxes);
            if (page.m_bitCount == 1)
                row[px / 8] |= ink ? static_cast<BYTE>(0x80 >> (px % 8)) : 0;
            else if (page.m_bitCount == 8)
                row[px] = ink ? 30 : 235;
            else {
                // The bytes of a pixel run blue, green, red.
                row[3 * px] = ink ? 40 : 200; // a pale yellow sheet, dark blue print
                row[3 * px + 1] = ink ? 25 : 240;
                row[3 * px + 2] = ink ? 20 : 250;
            }
        }
    }
    const std::u8string name = path.u8string();
    const std::u16string wide(name.begin(), name.end());
    ASSERT_EQ(page.SaveToFile(wide.c_str(), file == PageFile::G4 ? 0x01000003 : 0), 1) << path;
}

} // namespace orl::test
