// Device contexts over images: DIBs drawn pixel-exact, stretching modes, outlines and text.
#include <classlib/CDC.h>
#include <classlib/OrlDeviceContext.h>
#include <classlib/Win32Api.h>
#include <classlib/WinGdi.h>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Text needs the GUI; the test program makes it once.
class GuiEnvironment : public ::testing::Environment {
public:
    // QGuiApplication keeps references to argc and argv for as long as it lives, so both are
    // static here. Locals would be gone once SetUp returns.
    void SetUp() override {
        static int argc = 1;
        static char name[] = "classlib_CDC_test";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QGuiApplication>(argc, argv);
    }
    // Destroys the application after the last test but while main is still running, so Qt is not
    // left to be torn down among the static destructors.
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_app;
};
// Registration happens during static initialisation, before the tests run. googletest owns the
// environment from here and deletes it, so nothing may delete it through this pointer.
const auto* const g_gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// The default canvas fill. It differs from both black and white, so in the drawing tests a pixel
// that is still grey is one the call did not touch.
constexpr COLORREF kGrey = RGB(212, 208, 200);

// A memory DC with a fresh bitmap of w x h selected and filled with `fill`.
class Canvas {
public:
    // The bitmap is made from the screen DC and not from m_dc, because a new memory DC holds a
    // monochrome bitmap and would hand on that format. The screen DC is needed only as this model,
    // so it is detached and released before the constructor ends.
    Canvas(int w, int h, COLORREF fill = kGrey) {
        CDC screen;
        screen.Attach(::GetDC(nullptr));
        m_dc.CreateCompatibleDC(&screen);
        m_bitmap.CreateCompatibleBitmap(&screen, w, h);
        // SelectObject returns the bitmap the DC held before. It is kept so that the destructor
        // can put it back.
        m_old = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, w, h, fill);
        // In MFC, FillSolidRect leaves its colour behind as the background colour, so white is set
        // again for the tests that draw text or shapes.
        m_dc.SetBkColor(kWhite);
        ::ReleaseDC(nullptr, screen.Detach());
    }
    // This body runs before the members are destroyed, and m_bitmap goes before m_dc. Putting the
    // old bitmap back first means that m_bitmap is no longer selected when it is deleted; a
    // selected object refuses deletion.
    ~Canvas() { m_dc.SelectObject(m_old); }
    CDC& dc() { return m_dc; }
    COLORREF at(int x, int y) const { return m_dc.GetPixel(x, y); }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
};

// A DIB as the imaging layer builds one: header, colour table, rows padded to four bytes.
struct Dib {
    // Callers give rows from the top of the picture down whatever topDown says. The flag changes
    // only the sign of the height in the header and the order in which the rows are stored, so
    // both kinds must draw the same picture.
    Dib(int width, int height, int bits, std::vector<RGBQUAD> colours, std::vector<std::vector<BYTE>> rows,
        bool topDown) {
        // Rounds a row up to whole 32-bit units. Ten 1-bit pixels give (10 + 31) / 32 * 4 = 4
        // bytes, and two 24-bit pixels give (48 + 31) / 32 * 4 = 8.
        stride = (width * bits + 31) / 32 * 4;
        // There is room for a full table of 256 colours even when fewer are given, so a reader
        // that goes by the bit count alone still stays inside the block. The entries not copied
        // are zero.
        block.resize(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
        *header = {sizeof(BITMAPINFOHEADER),
                   width,
                   topDown ? -height : height,
                   1,
                   static_cast<WORD>(bits),
                   BI_RGB,
                   0,
                   0,
                   0,
                   static_cast<DWORD>(colours.size()),
                   0};
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!colours.empty())
            std::memcpy(block.data() + sizeof(BITMAPINFOHEADER), colours.data(),
                        colours.size() * sizeof(RGBQUAD));
        // The rows copied below overwrite only their own bytes, so short rows leave 0xEE in the
        // padding. Code that took padding for pixels would then draw a wrong colour.
        pixels.assign(static_cast<size_t>(stride * height), 0xEE);
        for (int r = 0; r < height; ++r) {
            // A bottom-up DIB stores its last row first. With a height of 2, the top row goes to
            // stored row 1 and the bottom row to stored row 0.
            int stored = topDown ? r : height - 1 - r;
            std::memcpy(&pixels[static_cast<size_t>(stored * stride)], rows[static_cast<size_t>(r)].data(),
                        rows[static_cast<size_t>(r)].size());
        }
    }
    // Points into block, so it is valid only while this Dib lives, and changes made to the header
    // in block show through it.
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(block.data()); }

    int stride;
    std::vector<BYTE> block;
    std::vector<BYTE> pixels;
};

// Builds a table that falls from white towards black. For 101 levels, entry 0 is 255, entry 1 is
// 255 - 2 = 253, entry 50 is 255 - 126 = 129 and entry 100 is 255 - 252 = 3, so the last entry is
// not quite black.
std::vector<RGBQUAD> greyTable(int levels) {
    std::vector<RGBQUAD> table;
    for (int i = 0; i < levels; ++i) {
        auto g = static_cast<BYTE>(255 - i * 255 / levels);
        table.push_back({g, g, g, 0});
    }
    return table;
}

// Checks only as many pixels as the list holds, starting at x0. EXPECT is used so that one run
// reports each wrong pixel of the row.
void expectRow(Canvas& canvas, int y, int x0, const std::vector<COLORREF>& expected) {
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(canvas.at(x0 + static_cast<int>(i), y), expected[i])
            << "pixel (" << x0 + i << ", " << y << ")";
}

} // namespace

TEST(DibDrawing, OneBitWithWhiteBlackPaletteIsExactBothWays) {
    // Rows of 10 pixels: 1 = black as the page record stores it, padded to four bytes.
    const std::vector<std::vector<BYTE>> rows = {{0b10100000, 0b01000000}, {0b01111111, 0b11000000}};
    // The same rows are stored in both orders, and the expected pixels do not change.
    for (bool topDown : {true, false}) {
        Dib dib(10, 2, 1, {{255, 255, 255, 0}, {0, 0, 0, 0}}, rows, topDown);
        Canvas canvas(12, 4);
        EXPECT_EQ(::StretchDIBits(canvas.dc(), 1, 1, 10, 2, 0, 0, 10, 2, dib.pixels.data(), dib.info(),
                                  DIB_RGB_COLORS, SRCCOPY),
                  2);
        const COLORREF W = kWhite, B = kBlack;
        // The highest bit is the leftmost pixel. The bytes 10100000 01 give black, white, black,
        // six whites and black; the grey at each end shows that the drawing stayed within columns
        // 1 to 10.
        expectRow(canvas, 1, 0, {kGrey, B, W, B, W, W, W, W, W, W, B, kGrey});
        expectRow(canvas, 2, 0, {kGrey, W, B, B, B, B, B, B, B, B, B, kGrey});
        // The row above the picture must be untouched.
        expectRow(canvas, 0, 1, {kGrey, kGrey});
    }
}

TEST(DibDrawing, EightBitGreyTableAndTwentyFourBit) {
    // Entry i is grey level i, so the index bytes in the rows can be read directly as the colours
    // expected.
    std::vector<RGBQUAD> ramp;
    for (int i = 0; i < 256; ++i)
        ramp.push_back({static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0});
    Dib grey(3, 2, 8, ramp, {{0, 128, 255}, {7, 8, 9}}, false);
    Canvas canvas(6, 4);
    EXPECT_EQ(::StretchDIBits(canvas.dc(), 0, 0, 3, 2, 0, 0, 3, 2, grey.pixels.data(), grey.info(),
                              DIB_RGB_COLORS, SRCCOPY),
              2);
    // Column 3 lies just right of the picture. It would change if the padding byte of the
    // four-byte row were drawn as a fourth pixel.
    expectRow(canvas, 0, 0, {RGB(0, 0, 0), RGB(128, 128, 128), RGB(255, 255, 255), kGrey});
    expectRow(canvas, 1, 0, {RGB(7, 7, 7), RGB(8, 8, 8), RGB(9, 9, 9)});

    // Blue, green, red bytes; 2 pixels = 6 bytes padded to 8.
    Dib colour(2, 2, 24, {}, {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 10, 20, 30}}, true);
    // Drawn at (3, 2), clear of the first picture, which covers columns 0 to 2 of rows 0 and 1.
    EXPECT_EQ(::StretchDIBits(canvas.dc(), 3, 2, 2, 2, 0, 0, 2, 2, colour.pixels.data(), colour.info(),
                              DIB_RGB_COLORS, SRCCOPY),
              2);
    expectRow(canvas, 2, 3, {RGB(0, 0, 255), RGB(0, 255, 0), kGrey});
    // The last pixel is stored as 10, 20, 30 in the order blue, green, red, which makes RGB(30,
    // 20, 10).
    expectRow(canvas, 3, 3, {RGB(255, 0, 0), RGB(30, 20, 10), kGrey});
}

TEST(DibDrawing, SetDIBitsToDeviceDrawsTheGreyReductionOfAPage) {
    // As the page record's reduction: width S padded to four, top-down, a short grey table.
    constexpr int w = 5, h = 2, S = 8, levels = 101;
    // The rows are S = 8 bytes wide, but only the first w = 5 columns belong to the page. The
    // other three hold index 0, which is white in this table and so would show against the grey
    // canvas.
    Dib dib(S, h, 8, greyTable(levels), {{0, 1, 50, 100, 100, 0, 0, 0}, {100, 50, 1, 0, 0, 0, 0, 0}}, true);
    Canvas canvas(8, 3);
    // The width drawn is w while the header says S, so the call has to step through the rows by
    // the header's width and cut each one at w. It returns the number of scan lines set.
    EXPECT_EQ(::SetDIBitsToDevice(canvas.dc(), 1, 1, w, h, 0, 0, 0, h, dib.pixels.data(), dib.info(),
                                  DIB_RGB_COLORS),
              h);
    // Uses the same formula as greyTable, so an expected pixel can be written by its index: g(50)
    // is 129.
    auto g = [](int n) {
        BYTE v = static_cast<BYTE>(255 - n * 255 / levels);
        return RGB(v, v, v);
    };
    expectRow(canvas, 1, 0, {kGrey, g(0), g(1), g(50), g(100), g(100), kGrey});
    expectRow(canvas, 2, 0, {kGrey, g(100), g(50), g(1), g(0), g(0), kGrey});
    expectRow(canvas, 0, 0, {kGrey, kGrey, kGrey});
}

TEST(DibDrawing, DamagedHeadersFailAsGdiFails) {
    Dib dib(2, 2, 8, greyTable(2), {{0, 1}, {1, 0}}, true);
    Canvas canvas(4, 4);
    // This pointer leads into the block that dib.info() returns, so each damage is seen by the
    // next call without building a new Dib.
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.block.data());
    const BITMAPINFOHEADER good = *header;
    // Each entry spoils one field. The width of 1 << 30 is positive, but at 8 bits a pixel it
    // makes 2^33 bits a row, which a size worked out in 32 bits cannot hold. A negative width is
    // refused too, since only the height may carry a sign.
    const std::vector<std::function<void(BITMAPINFOHEADER&)>> damages = {
        [](BITMAPINFOHEADER& h) { h.biSize = 12; },       [](BITMAPINFOHEADER& h) { h.biBitCount = 7; },
        [](BITMAPINFOHEADER& h) { h.biCompression = 1; }, [](BITMAPINFOHEADER& h) { h.biWidth = 0; },
        [](BITMAPINFOHEADER& h) { h.biWidth = -5; },      [](BITMAPINFOHEADER& h) { h.biHeight = 0; },
        [](BITMAPINFOHEADER& h) { h.biWidth = 1 << 30; }, [](BITMAPINFOHEADER& h) { h.biPlanes = 3; },
    };
    for (const auto& damage : damages) {
        *header = good;
        // The good header was put back just before, so each case has exactly one damaged field and
        // a failure points to it.
        damage(*header);
        EXPECT_EQ(::StretchDIBits(canvas.dc(), 0, 0, 2, 2, 0, 0, 2, 2, dib.pixels.data(), dib.info(),
                                  DIB_RGB_COLORS, SRCCOPY),
                  0);
        EXPECT_EQ(::SetDIBitsToDevice(canvas.dc(), 0, 0, 2, 2, 0, 0, 0, 2, dib.pixels.data(), dib.info(),
                                      DIB_RGB_COLORS),
                  0);
    }
    *header = good;
    // The header is whole again, but three scan lines are asked of an image with two. The call
    // must return 0 and not read past the pixels.
    EXPECT_EQ(::SetDIBitsToDevice(canvas.dc(), 0, 0, 2, 2, 0, 0, 0, 3, dib.pixels.data(), dib.info(),
                                  DIB_RGB_COLORS),
              0);
    EXPECT_EQ(::StretchDIBits(nullptr, 0, 0, 2, 2, 0, 0, 2, 2, dib.pixels.data(), dib.info(), DIB_RGB_COLORS,
                              SRCCOPY),
              0);
    // One check after all the refused calls: a call that returned 0 but had already drawn would
    // have changed this pixel.
    EXPECT_EQ(canvas.at(0, 0), kGrey);
}

TEST(Stretching, HalftoneAveragesWhereOtherModesPick) {
    // Black and white pixels alternate, so squeezing the four into one shows how a mode combines
    // them.
    Dib checker(2, 2, 24, {}, {{0, 0, 0, 255, 255, 255}, {255, 255, 255, 0, 0, 0}}, true);
    struct Case {
        int mode;
        // The range allowed for the resulting grey. The mean of two black and two white pixels is
        // 127.5, hence 120 to 136 for HALFTONE. BLACKONWHITE lets black win, WHITEONBLACK lets
        // white win, and COLORONCOLOR keeps one pixel, here a black one.
        int low, high;
    } cases[] = {{HALFTONE, 120, 136}, {COLORONCOLOR, 0, 0}, {BLACKONWHITE, 0, 0}, {WHITEONBLACK, 255, 255}};
    for (const auto& c : cases) {
        Canvas canvas(1, 1);
        canvas.dc().SetStretchBltMode(c.mode);
        // The result counts source scan lines, so it is 2 although only one line is drawn.
        EXPECT_EQ(::StretchDIBits(canvas.dc(), 0, 0, 1, 1, 0, 0, 2, 2, checker.pixels.data(), checker.info(),
                                  DIB_RGB_COLORS, SRCCOPY),
                  2);
        COLORREF p = canvas.at(0, 0);
        EXPECT_GE(GetRValue(p), c.low) << "mode " << c.mode;
        EXPECT_LE(GetRValue(p), c.high) << "mode " << c.mode;
        EXPECT_EQ(GetRValue(p), GetGValue(p));
    }
}

// Worked out plainly: destination pixel x covers source columns x * W / w up to (x + 1) * W / w (at
// least one), rows likewise, and HALFTONE rounds each channel's mean of that box to the nearest.
TEST(Stretching, HalftoneOfAColourDibIsTheRoundedMeanOfEachBox) {
    struct Case {
        int bits, width, height, toWidth, toHeight;
        bool topDown;
    } cases[] = {
        {24, 37, 29, 5, 4, true}, // boxes of 7 or 8 columns by 7 or 8 rows
        {32, 37, 29, 5, 4, false},
        {24, 9, 600, 4, 2, false}, // 300 rows a box: sums beyond 16 bits
        {24, 5, 3, 11, 7, true},   // enlarging repeats pixels
    };
    // The seed is fixed and the standard defines the sequence of mt19937, so a failing pixel can
    // be reproduced.
    std::mt19937 random(5);
    for (const Case& c : cases) {
        // 3 or 4 bytes a pixel. With 32 bits the fourth byte is random as well, and the sums below
        // leave it out, so it must not affect the result.
        const int bytes = c.bits / 8;
        std::vector<std::vector<BYTE>> rows(static_cast<size_t>(c.height));
        for (auto& row : rows)
            for (int i = 0; i < c.width * bytes; ++i)
                row.push_back(static_cast<BYTE>(random()));
        const Dib dib(c.width, c.height, c.bits, {}, rows, c.topDown);
        Canvas canvas(c.toWidth, c.toHeight);
        canvas.dc().SetStretchBltMode(HALFTONE);
        ASSERT_EQ(::StretchDIBits(canvas.dc(), 0, 0, c.toWidth, c.toHeight, 0, 0, c.width, c.height,
                                  dib.pixels.data(), dib.info(), DIB_RGB_COLORS, SRCCOPY),
                  c.height);
        // Gives the half-open range of source lines behind one target line. From 37 to 5, target 0
        // covers 0 to 7 and target 2 covers 14 to 22. From 5 to 11, targets 0, 1 and 2 come out as
        // 0 to 1, because the max widens an empty range to one line, and so source pixel 0 is
        // repeated.
        const auto span = [](int i, int source, int target) {
            const int first = i * source / target;
            return std::pair{first, std::max((i + 1) * source / target, first + 1)};
        };
        for (int y = 0; y < c.toHeight; ++y) {
            for (int x = 0; x < c.toWidth; ++x) {
                const auto [top, bottom] = span(y, c.height, c.toHeight);
                const auto [left, right] = span(x, c.width, c.toWidth);
                // Wide enough for the tallest case: a box of 300 rows by 3 columns can reach 900 *
                // 255 = 229500 in a channel.
                int sums[3] = {};
                for (int r = top; r < bottom; ++r)
                    for (int col = left; col < right; ++col)
                        for (int channel = 0; channel < 3; ++channel)
                            sums[channel] +=
                                rows[static_cast<size_t>(r)][static_cast<size_t>(col * bytes + channel)];
                const int n = (bottom - top) * (right - left);
                // Adding n / 2 before the division rounds to the nearest. With n = 49, a sum of
                // 1010 gives 1034 / 49 = 21, where plain division would give 20.
                const auto mean = [n](int sum) { return static_cast<BYTE>((sum + n / 2) / n); };
                // The channels were summed in stored order, blue first, while RGB takes red first.
                EXPECT_EQ(canvas.at(x, y), RGB(mean(sums[2]), mean(sums[1]), mean(sums[0])))
                    << c.bits << " bits, " << c.width << "x" << c.height << " at " << x << "," << y;
            }
        }
    }
}

TEST(Stretching, StretchBltBetweenMemoryDCsEnlargesAndReduces) {
    // The left half is black and the right half white in both rows, so every result below can be
    // worked out by columns.
    Canvas source(4, 2, kWhite);
    source.dc().FillSolidRect(0, 0, 2, 2, kBlack);
    Canvas enlarged(8, 4);
    EXPECT_TRUE(enlarged.dc().StretchBlt(0, 0, 8, 4, &source.dc(), 0, 0, 4, 2, SRCCOPY));
    // Each source pixel becomes two columns and two rows; checking rows 0 and 3 covers both source
    // rows.
    expectRow(enlarged, 0, 0, {kBlack, kBlack, kBlack, kBlack, kWhite, kWhite, kWhite, kWhite});
    expectRow(enlarged, 3, 0, {kBlack, kBlack, kBlack, kBlack, kWhite, kWhite, kWhite, kWhite});
    Canvas reduced(2, 1);
    reduced.dc().SetStretchBltMode(HALFTONE);
    EXPECT_TRUE(reduced.dc().StretchBlt(0, 0, 2, 1, &source.dc(), 0, 0, 4, 2, SRCCOPY));
    // Each target pixel covers a 2 x 2 box of a single colour, so the mean is exact. A box shifted
    // by one column would mix in the other colour and give grey.
    expectRow(reduced, 0, 0, {kBlack, kWhite});
    Canvas copy(4, 2);
    EXPECT_TRUE(copy.dc().BitBlt(0, 0, 4, 2, &source.dc(), 0, 0, SRCCOPY));
    expectRow(copy, 1, 0, {kBlack, kBlack, kWhite, kWhite});
}

TEST(Outlines, RectangleWithAFivePixelRedPen) {
    Canvas canvas(40, 40, kWhite);
    CPen red(PS_SOLID, 5, RGB(255, 0, 0));
    CBrush fill(kGrey);
    // The old pen and brush are kept and put back after drawing, which the DeleteObject at the end
    // of the test depends on.
    CPen* oldPen = canvas.dc().SelectObject(&red);
    CBrush* oldBrush = canvas.dc().SelectObject(&fill);
    EXPECT_TRUE(canvas.dc().Rectangle(10, 10, 30, 30));
    canvas.dc().SelectObject(oldPen);
    canvas.dc().SelectObject(oldBrush);
    const COLORREF R = RGB(255, 0, 0), W = kWhite, G = kGrey;
    // The pen is centred on the edge pixels: two pixels outside, the edge, two inside.
    expectRow(canvas, 20, 6, {W, W, R, R, R, R, R, G});
    // Right and bottom are exclusive, so the far edge is pixel 29, not 30. The pen covers 27 to
    // 31, and 32 is the first white pixel.
    expectRow(canvas, 20, 25, {G, G, R, R, R, R, R, W});
    // The outermost and innermost pen rows of the top edge, 8 to 12, and of the bottom edge, 27 to
    // 31. The checks after the loop look at the neighbours just beyond them.
    for (int y : {8, 12, 27, 31})
        EXPECT_EQ(canvas.at(20, y), R) << y;
    EXPECT_EQ(canvas.at(20, 13), G);
    EXPECT_EQ(canvas.at(20, 26), G);
    EXPECT_EQ(canvas.at(20, 7), W);
    EXPECT_EQ(canvas.at(20, 32), W);
    EXPECT_EQ(canvas.at(20, 20), G);
    // The red pen is no longer selected, so it can go.
    EXPECT_TRUE(red.DeleteObject());
}

TEST(Text, ChineseTextLeavesDarkPixelsOnWhite) {
    Canvas canvas(200, 40, kWhite);
    CFont font;
    ASSERT_TRUE(font.CreateFont(15, 0, 0, 0, FW_MEDIUM, FALSE, FALSE, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, u"宋体"));
    CFont* old = canvas.dc().SelectObject(&font);
    // Grey sets the box behind the text apart from the white canvas, so both can be counted.
    canvas.dc().SetBkColor(kGrey);
    EXPECT_TRUE(canvas.dc().TextOut(15, 5, CString(u"扫描页面")));
    canvas.dc().SelectObject(old);
    int dark = 0;
    int background = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            COLORREF p = canvas.at(x, y);
            // The grey box has red 212 and the canvas 255, so only text strokes fall below 100.
            // The limits below are loose because the exact pixels depend on the font that draws
            // the text.
            dark += GetRValue(p) < 100 ? 1 : 0;
            background += p == kGrey ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 40);
    // An opaque background box behind the text, nothing left of it.
    EXPECT_GT(background, 100);
    // The text starts at x = 15, so column 14 must still be canvas.
    EXPECT_EQ(canvas.at(14, 10), kWhite);
    LOGFONTW logical{};
    EXPECT_EQ(font.GetLogFont(&logical), static_cast<int>(sizeof logical));
    EXPECT_EQ(CString(logical.lfFaceName), CString(u"宋体"));
}

TEST(Objects, HandlesAreCheckedAndBitmapsDescribeThemselves) {
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    CBitmap own;
    ASSERT_TRUE(own.CreateCompatibleBitmap(&screen, 3, 2));
    BITMAP info{};
    EXPECT_EQ(own.GetBitmap(&info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    // The depth comes from the screen DC the bitmap was made for.
    EXPECT_EQ(info.bmBitsPixel, 32);

    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    CBitmap* previous = memory.SelectObject(&own);
    ASSERT_NE(previous, nullptr);
    memory.FillSolidRect(0, 0, 3, 2, RGB(10, 20, 30));
    memory.FillSolidRect(2, 0, 1, 1, RGB(200, 100, 50));
    // Selected objects cannot be deleted; a deleted handle is refused everywhere.
    EXPECT_FALSE(::DeleteObject(own.m_hObject));
    // Header and table lie together because GetDIBits takes them as one BITMAPINFO. The height of
    // -2 asks for top-down rows, and biSizeImage is left 0 for the call to fill in.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } request{{sizeof(BITMAPINFOHEADER), 3, -2, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, {}};
    // Three 24-bit pixels take 9 bytes, padded to 12 for each of the two rows.
    std::vector<BYTE> bits(2 * 12);
    // GDI requires that a bitmap passed to GetDIBits is not selected into a DC. It also gives
    // memory its first bitmap back, which the monochrome check at the end needs.
    memory.SelectObject(previous);
    EXPECT_EQ(
        ::GetDIBits(screen, own, 0, 2, bits.data(), reinterpret_cast<BITMAPINFO*>(&request), DIB_RGB_COLORS),
        2);
    EXPECT_EQ(request.header.biSizeImage, 24u);
    // Only the 9 pixel bytes of the top row are compared, not the padding. The third pixel is the
    // one the second fill changed.
    EXPECT_EQ((std::vector<BYTE>(bits.begin(), bits.begin() + 9)),
              (std::vector<BYTE>{30, 20, 10, 30, 20, 10, 50, 100, 200}));
    // The raw value is kept so that the calls below can try it after the object is gone; each must
    // refuse it.
    HGDIOBJ handle = own.m_hObject;
    EXPECT_TRUE(own.DeleteObject());
    EXPECT_FALSE(::DeleteObject(handle));
    EXPECT_EQ(::SelectObject(memory, handle), nullptr);
    EXPECT_EQ(::GetObjectW(handle, sizeof info, &info), 0);

    // The memory DC starts with a monochrome pixel, so bitmaps made from it are monochrome.
    CBitmap mono;
    ASSERT_TRUE(mono.CreateCompatibleBitmap(&memory, 4, 4));
    mono.GetBitmap(&info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    ::ReleaseDC(nullptr, screen.Detach());
}

TEST(Objects, DefaultPaletteForReadingABitmapHandle) {
    auto palette = static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE));
    ASSERT_NE(palette, nullptr);
    HDC screen = ::GetDC(nullptr);
    EXPECT_NE(::SelectPalette(screen, palette, FALSE), nullptr);
    EXPECT_NE(::RealizePalette(screen), static_cast<UINT>(GDI_ERROR));
    EXPECT_EQ(::ReleaseDC(nullptr, screen), 1);
    // With no buffer and a count of 0, the call returns the number of entries, not a number
    // copied.
    EXPECT_EQ(::GetPaletteEntries(palette, 0, 0, nullptr), 20u);
    PALETTEENTRY entries[20];
    EXPECT_EQ(::GetPaletteEntries(palette, 0, 20, entries), 20u);
    // A sum of 0 means that all three channels are 0, so the first entry is black. Likewise 3 *
    // 255 can only be white.
    EXPECT_EQ(entries[0].peRed + entries[0].peGreen + entries[0].peBlue, 0);
    EXPECT_EQ(entries[19].peRed + entries[19].peGreen + entries[19].peBlue, 3 * 255);
    // Deleting a stock object reports success but has no effect, so the palette must still answer
    // afterwards.
    EXPECT_TRUE(::DeleteObject(palette));
    EXPECT_EQ(::GetPaletteEntries(palette, 0, 0, nullptr), 20u);
}

TEST(Screen, VirtualWidthIsQtsVirtualGeometry) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The virtual screen spans all monitors, so this can be wider than the primary screen.
    EXPECT_EQ(::GetSystemMetrics(SM_CXVIRTUALSCREEN), screen->virtualGeometry().width());
    EXPECT_GT(::GetSystemMetrics(SM_CXVIRTUALSCREEN), 0);
}

TEST(WindowSurfaces, DeviceAndPainterDCsDrawInLogicalCoordinates) {
    // What the windows half hands out for a window: a DC over its backing image, scrolled by a
    // viewport origin, and a DC over the painter of a paint event.
    QImage backing(20, 10, QImage::Format_RGB32);
    backing.fill(Qt::white);
    HDC window = OrlCreateDeviceDC(&backing);
    ASSERT_NE(window, nullptr);
    CDC* dc = CDC::FromHandle(window);
    ASSERT_NE(dc, nullptr);
    // Returns the previous origin, (0, 0). From here on, device x is logical x - 5.
    EXPECT_EQ(dc->SetViewportOrg(-5, 0), CPoint(0, 0));
    dc->FillSolidRect(5, 0, 2, 2, RGB(255, 0, 0));
    // Logical columns 5 and 6 land on image columns 0 and 1, so column 2 stays white. The image is
    // read directly, which shows that the DC draws into it and not into a copy.
    EXPECT_EQ(backing.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(backing.pixel(2, 0), qRgb(255, 255, 255));
    // GetPixel takes logical coordinates too: (6, 1) is image pixel (1, 1).
    EXPECT_EQ(dc->GetPixel(6, 1), RGB(255, 0, 0));
    EXPECT_EQ(::ReleaseDC(nullptr, window), 1);
    // A released handle must no longer lead to a CDC.
    EXPECT_EQ(CDC::FromHandle(window), nullptr);

    QPainter painter(&backing);
    painter.setPen(Qt::blue);
    HDC painting = OrlCreatePainterDC(&painter);
    ASSERT_NE(painting, nullptr);
    CBrush green(RGB(0, 255, 0));
    // Right and bottom are exclusive, so the fill covers x 10 to 11 and y 5 to 6. Pixel (12, 7) is
    // therefore outside it.
    RECT r{10, 5, 12, 7};
    ::FillRect(painting, &r, green);
    // Deleting the DC must leave the painter active, since the caller still uses it and ends it.
    EXPECT_TRUE(::DeleteDC(painting));
    // The caller's painter keeps its own state.
    EXPECT_EQ(painter.pen().color(), QColor(Qt::blue));
    // The painter is ended before the image is read, so that all its drawing has arrived.
    painter.end();
    EXPECT_EQ(backing.pixel(11, 6), qRgb(0, 255, 0));
    EXPECT_EQ(backing.pixel(12, 7), qRgb(255, 255, 255));
}

TEST(Objects, CompatibleBitmapSizesAsGdiGivesThem) {
    HDC screen = ::GetDC(nullptr);
    BITMAP info{};
    // A width of 0 is not an error. It yields a 1-pixel monochrome bitmap that has to be deleted
    // like any other, while the negative width below gives null.
    HBITMAP empty = ::CreateCompatibleBitmap(screen, 0, 50);
    ASSERT_NE(empty, nullptr);
    ::GetObjectW(empty, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(::CreateCompatibleBitmap(screen, 128, 180 * 1000), nullptr);
    EXPECT_EQ(::CreateCompatibleBitmap(screen, -1, 10), nullptr);
    EXPECT_TRUE(::DeleteObject(empty));
    ::ReleaseDC(nullptr, screen);
}
