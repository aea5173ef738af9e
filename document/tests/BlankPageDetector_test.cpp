// The blank-page rule on a small table of scanner-like pages (A4 at 200 dpi): the empty back of a
// sheet with dust, a dark feeder edge and faint show-through of the front is blank; a page with one
// short line or a signature is not. Each page as the station writes it: bilevel CCITT G4, grey JPEG,
// colour JPEG.
#include "PdfTestFiles.h"

#include <document/BlankPageDetector.h>
#include <imagefile/CRasterPage.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1654;
constexpr int kHeight = 2339;
constexpr int kDpi = 200;

struct Rgb {
    int r, g, b;
};
constexpr Rgb kPaper{246, 243, 232};
constexpr Rgb kInk{25, 25, 30};
constexpr Rgb kBluePen{30, 40, 120};
constexpr Rgb kFeederEdge{40, 40, 40};
constexpr Rgb kShowThrough{218, 215, 205};

// A page in memory, drawn like paper under a scanner's lamp.
class Sheet {
public:
    Sheet() : m_pixels(std::size_t{kWidth} * kHeight, kPaper) {}

    void Box(int x, int y, int w, int h, Rgb colour) {
        for (int row = std::max(0, y); row < std::min(kHeight, y + h); ++row)
            for (int col = std::max(0, x); col < std::min(kWidth, x + w); ++col)
                m_pixels[static_cast<std::size_t>(row) * kWidth + col] = colour;
    }
    // A pen stroke through the points, `thickness` pixels wide.
    void Stroke(const std::vector<std::pair<double, double>>& points, int thickness, Rgb colour) {
        for (std::size_t i = 1; i < points.size(); ++i) {
            const auto [x0, y0] = points[i - 1];
            const auto [x1, y1] = points[i];
            const int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0)) + 1;
            for (int s = 0; s <= steps; ++s) {
                const double t = double(s) / steps;
                Box(static_cast<int>(x0 + t * (x1 - x0)), static_cast<int>(y0 + t * (y1 - y0)), thickness,
                    thickness, colour);
            }
        }
    }
    // Lines of words: boxes of letter height with gaps, as print looks from afar.
    void TextLines(int left, int top, int lines, Rgb colour, unsigned seed) {
        std::mt19937 random(seed);
        for (int line = 0; line < lines; ++line)
            for (int x = left; x < kWidth - left;) {
                const int word = 40 + static_cast<int>(random() % 120);
                for (int letter = x; letter < std::min(x + word, kWidth - left); letter += 14)
                    Box(letter, top + line * 50, 10, 22, colour);
                x += word + 18;
            }
    }
    // Specks of one to `largest` pixels square.
    void Dust(int specks, int largest, unsigned seed) {
        std::mt19937 random(seed);
        for (int i = 0; i < specks; ++i) {
            const int side = 1 + static_cast<int>(random() % static_cast<unsigned>(largest));
            Box(static_cast<int>(random() % kWidth), static_cast<int>(random() % kHeight), side, side, kInk);
        }
    }

    void Save(const std::filesystem::path& path, UINT bitCount) const {
        CRasterPage page;
        page.m_width = kWidth;
        page.m_height = kHeight;
        page.m_bitCount = bitCount;
        page.m_stride = static_cast<INT>((kWidth * bitCount + 31) / 32 * 4);
        page.m_xDpi = page.m_yDpi = kDpi;
        ASSERT_TRUE(page.AllocateRows());
        for (int y = 0; y < kHeight; ++y) {
            BYTE* row = page.m_rows[y];
            std::fill_n(row, page.m_stride, BYTE{0});
            for (int x = 0; x < kWidth; ++x) {
                const Rgb c = m_pixels[static_cast<std::size_t>(y) * kWidth + x];
                const int grey = (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
                if (bitCount == 1 && grey < 128)
                    row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
                else if (bitCount == 8)
                    row[x] = static_cast<BYTE>(grey);
                else if (bitCount == 24) {
                    row[3 * x] = static_cast<BYTE>(c.b);
                    row[3 * x + 1] = static_cast<BYTE>(c.g);
                    row[3 * x + 2] = static_cast<BYTE>(c.r);
                }
            }
        }
        const std::u8string name = path.u8string();
        const std::u16string wide(name.begin(), name.end());
        ASSERT_EQ(page.SaveToFile(wide.c_str(), bitCount == 1 ? 0x01000003 : 0), 1) << path;
    }

private:
    std::vector<Rgb> m_pixels;
};

// The back of a sheet from a feeder: dust, the feeder's dark edge along two sides, and the front's
// print showing faintly through (mirrored).
Sheet BlankBack() {
    Sheet sheet;
    sheet.Dust(400, 3, 7);
    sheet.Dust(6, 5, 8);
    sheet.Box(0, 0, kWidth, 18, kFeederEdge);
    sheet.Box(kWidth - 24, 0, 24, kHeight, kFeederEdge);
    sheet.TextLines(160, 250, 30, kShowThrough, 3);
    return sheet;
}

Sheet WithShortLine() {
    Sheet sheet = BlankBack();
    // 25 mm of a fine pen, a third of a millimetre wide.
    sheet.Stroke({{700, 1200}, {897, 1203}}, 3, kInk);
    return sheet;
}

Sheet WithSignature() {
    Sheet sheet = BlankBack();
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i <= 120; ++i) {
        const double t = i / 120.0;
        points.emplace_back(1000 + 300 * t + 25 * std::sin(t * 31), 2000 + 45 * std::sin(t * 17) * (1 - t / 2));
    }
    sheet.Stroke(points, 3, kBluePen);
    return sheet;
}

Sheet PrintedPage() {
    Sheet sheet;
    sheet.TextLines(160, 250, 36, kInk, 11);
    return sheet;
}

struct PageCase {
    const char* name;
    Sheet (*draw)();
    bool blank;
};

const PageCase kPages[] = {
    {"white", [] { return Sheet(); }, true},
    {"blankBack", BlankBack, true},
    {"shortLine", WithShortLine, false},
    {"signature", WithSignature, false},
    {"printed", PrintedPage, false},
};

struct Encoding {
    const char* extension;
    UINT bitCount;
};
const Encoding kEncodings[] = {{".tif", 1}, {".jpg", 8}, {".jpg", 24}};

class BlankPages : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // A folder of this run's own: test runs of other build folders may go on beside it.
        s_folder = std::make_unique<orl::test::ScratchFolder>();
        for (const PageCase& page : kPages) {
            const Sheet sheet = page.draw();
            for (const Encoding& e : kEncodings)
                sheet.Save(PathOf(page, e), e.bitCount);
        }
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    static std::filesystem::path PathOf(const PageCase& page, const Encoding& e) {
        return *s_folder / (std::string(page.name) + "-" + std::to_string(e.bitCount) + e.extension);
    }

    static std::unique_ptr<orl::test::ScratchFolder> s_folder;
};

std::unique_ptr<orl::test::ScratchFolder> BlankPages::s_folder;

TEST_F(BlankPages, TheRuleOnScannerLikePagesInEveryEncoding) {
    const orl::BlankPageDetector detector;
    for (const PageCase& page : kPages)
        for (const Encoding& e : kEncodings) {
            const std::string path = PathOf(page, e).string();
            const auto dark = detector.DarkPercent(path);
            ASSERT_TRUE(dark) << path;
            EXPECT_EQ(detector.IsBlank(path), page.blank) << path << ": " << *dark << "% dark";
        }
}

// Without the margin the feeder's dark edge alone makes the back a page with content; a threshold
// of 0 makes every page count.
TEST_F(BlankPages, MarginAndThresholdAreTheCallersChoice) {
    const std::string back = PathOf(kPages[1], kEncodings[1]).string();
    EXPECT_FALSE(orl::BlankPageDetector(0, orl::BlankPageDetector::kDefaultThresholdPercent).IsBlank(back));
    EXPECT_FALSE(orl::BlankPageDetector(orl::BlankPageDetector::kDefaultMarginMm, 0).IsBlank(back));
    EXPECT_TRUE(orl::BlankPageDetector(orl::BlankPageDetector::kDefaultMarginMm, 100).IsBlank(
        PathOf(kPages[4], kEncodings[0]).string()));
}

// A file that is no image is never called blank: it is not to be left out unseen.
TEST_F(BlankPages, AnUnreadableFileIsNotBlank) {
    const auto path = *s_folder / "text.jpg";
    std::ofstream(path) << "not an image";
    const orl::BlankPageDetector detector;
    EXPECT_FALSE(detector.DarkPercent(path.string()));
    EXPECT_FALSE(detector.IsBlank(path.string()));
    EXPECT_FALSE(detector.IsBlank((*s_folder / "missing.tif").string()));
}

} // namespace
