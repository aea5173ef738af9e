// Page files turned in place: every kind of page the station writes, each quarter turn, compared
// with the original turned by ImageMagick as the imaging API, ImageMagick and a PDF of the page show
// it; pages that cannot be turned stay byte for byte as they were; a kill leaves a whole page.
#include "PdfTestFiles.h"

#include <document/PageTurn.h>
#include <document/PdfDocument.h>

#include <gdiplus/GdiPlusFlat.h>

#include <gtest/gtest.h>

#include <tiffio.h>

#include <csignal>
#include <random>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using orl::PageTurn;
using namespace orl::test;
using namespace Gdiplus;

// The rgb string holds three bytes a pixel, row after row from the top without padding, so it can
// be compared directly with the pixels ImageMagick gives. A file that can't be opened leaves
// everything zero and empty.
struct ShownImage {
    UINT width = 0;
    UINT height = 0;
    REAL dpiX = 0;
    REAL dpiY = 0;
    std::string rgb;
};

// The page as the station's reader shows it: the imaging API's pixels, 8-bit RGB.
ShownImage ShownByImagingApi(const std::filesystem::path& file) {
    // The imaging API must be started before its first call. A function-local static does that
    // once, on the first use, and the library then stays up for the life of the process.
    static const struct Started {
        Started() {
            const GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
            ULONG_PTR token = 0;
            GdiplusStartup(&token, &input, nullptr);
        }
    } started;
    ShownImage shown;
    // The API takes UTF-16 names. The cast below holds only where WCHAR is a 16-bit type, and the
    // string must stay alive during the call.
    const std::u16string name = file.u16string();
    GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(name.c_str()), &bitmap) != Ok)
        return shown;
    // Width and height are read before locking because the rectangle to lock is built from them.
    GdipGetImageWidth(bitmap, &shown.width);
    GdipGetImageHeight(bitmap, &shown.height);
    GdipGetImageHorizontalResolution(bitmap, &shown.dpiX);
    GdipGetImageVerticalResolution(bitmap, &shown.dpiY);
    BitmapData data{};
    const GpRect all{0, 0, static_cast<INT>(shown.width), static_cast<INT>(shown.height)};
    // The lock converts whatever the file holds, bilevel, grey or colour, to one 24-bit layout, so
    // all page kinds share the loop below.
    if (GdipBitmapLockBits(bitmap, &all, ImageLockModeRead, PixelFormat24bppRGB, &data) == Ok) {
        for (UINT y = 0; y < shown.height; ++y) {
            // Rows are Stride bytes apart, not 3 x width: 61 pixels take 183 bytes, padded to a
            // multiple of four. Stride may also be negative, so the product is made in a signed
            // type. Within a pixel the bytes lie blue, green, red, which is why the copy starts at
            // offset 2.
            const auto* row = static_cast<const unsigned char*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride;
            for (UINT x = 0; x < shown.width; ++x)
                shown.rgb += {static_cast<char>(row[3 * x + 2]), static_cast<char>(row[3 * x + 1]),
                              static_cast<char>(row[3 * x])};
        }
        GdipBitmapUnlockBits(bitmap, &data);
    }
    GdipDisposeImage(bitmap);
    return shown;
}

// Everything from the first scan on: the compressed data of a JPEG.
std::string JpegData(const std::filesystem::path& file) {
    const std::string bytes = ReadBytes(file);
    // Looks for the start-of-scan marker. The headers before it are left out, because a page
    // turned by its tag differs from its original there.
    const std::size_t scan = bytes.find("\xFF\xDA");
    return scan == std::string::npos ? std::string() : bytes.substr(scan);
}

std::uint16_t TiffCompression(const std::filesystem::path& file) {
    TIFF* tiff = TIFFOpen(file.c_str(), "r");
    // Zero remains if the file can't be opened, which matches no compression scheme, so the
    // caller's comparison then fails.
    std::uint16_t compression = 0;
    if (tiff) {
        // The defaulted getter also answers for a file without the tag, with the value the TIFF
        // format assumes.
        TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
        TIFFClose(tiff);
    }
    return compression;
}

// A box near the top left corner and a disc off the centre, so that the picture looks different in
// each of its four turns and a wrong turn can't pass. It is a macro so that it joins the
// neighbouring string literals, and the space at its end separates the next option.
#define ORL_MARKS "-fill black -draw 'rectangle 4,4 20,12' -draw 'circle 40,30 44,30' "

// One page to make and how its turn must be carried out: Turned where the picture data itself is
// turned, Tagged where the data stays and an orientation tag does the work.
struct TurnCase {
    const char* what;
    const char* name;
    const char* convert;
    PageTurn::Status expected;
    // The largest sample difference from the original turned: a lossless JPEG turn moves its
    // coefficients, and the decoder's rounding of the turned blocks may differ by a level.
    int tolerance;
};

// Blocks are 8 x 8 for grey and 16 x 16 for colour sampled 2x2. So 64x48 is whole in both (64 / 16
// = 4, 48 / 16 = 3), while 72x44 is not (72 / 16 = 4.5), though 72 divides by 8. The unequal
// density of 200x100 shows whether a quarter turn swaps the resolutions.
const TurnCase kTurnCases[] = {
    {"G4 of odd width", "00001.tif",
     "-size 61x45 xc:white " ORL_MARKS "-monochrome -compress Group4 -density 200x100 -units PixelsPerInch",
     PageTurn::Status::Turned, 0},
    {"grey JPEG of whole blocks", "00002.jpg",
     "-size 64x48 gradient:white-black -colorspace Gray " ORL_MARKS "-quality 90 -density 200x100 -units PixelsPerInch",
     PageTurn::Status::Turned, 1},
    {"grey JPEG of partial blocks", "00003.jpg",
     "-size 61x45 gradient:white-black -colorspace Gray " ORL_MARKS "-quality 90 -density 200x100 -units PixelsPerInch",
     PageTurn::Status::Tagged, 0},
    {"colour JPEG of whole blocks", "00004.jpg",
     "-seed 5 -size 64x48 plasma: " ORL_MARKS "-quality 90 -sampling-factor 2x2 -density 200x100 -units PixelsPerInch",
     PageTurn::Status::Turned, 3},
    {"colour JPEG of partial blocks", "00005.jpg",
     "-seed 5 -size 72x44 plasma: " ORL_MARKS "-quality 90 -sampling-factor 2x2 -density 200x100 -units PixelsPerInch",
     PageTurn::Status::Tagged, 0},
};

class PageTurnCases : public testing::TestWithParam<std::tuple<TurnCase, unsigned>> {};

// The expected picture is made by ImageMagick from an untouched copy, then compared with three
// views of the turned page: the imaging API, ImageMagick honouring the tag, and the rendered PDF.
TEST_P(PageTurnCases, ShowsAndFilesTheOriginalTurnedWithNothingReencoded) {
    const auto& [c, turns] = GetParam();
    ScratchFolder folder;
    const auto page = folder / c.name;
    // The turn rewrites the page in place, so the original is kept under another name for the
    // comparisons afterwards.
    const auto original = folder / (std::string("original-") + c.name);
    Convert(c.convert, original);
    std::filesystem::copy_file(original, page);
    const auto expected = folder / "expected.png";
    Convert(Quoted(original.string()) + " -rotate " + std::to_string(90 * turns), expected);
    const std::string expectedRgb = RgbPixels(expected);
    const ShownImage before = ShownByImagingApi(original);

    const PageTurn::Result result = PageTurn::Turn(page.string(), turns);
    ASSERT_EQ(result.status, c.expected) << result.reason;

    const ShownImage shown = ShownByImagingApi(page);
    // Odd turns swap the sides and the resolutions together: 61x45 at 200x100 dpi becomes 45x61 at
    // 100x200. A half turn keeps both.
    const bool quarter = turns % 2 == 1;
    EXPECT_EQ(shown.width, quarter ? before.height : before.width);
    EXPECT_EQ(shown.height, quarter ? before.width : before.height);
    EXPECT_FLOAT_EQ(shown.dpiX, quarter ? before.dpiY : before.dpiX);
    EXPECT_FLOAT_EQ(shown.dpiY, quarter ? before.dpiX : before.dpiY);
    // The imaging API may decode a JPEG with slightly different rounding than ImageMagick, hence
    // one more level. For the colour JPEG of whole blocks that makes 3 + 1 = 4, and 5 for the PDF
    // renderer below; a G4 page must match exactly here.
    const int shownLimit = c.tolerance + (std::string(c.name).ends_with(".jpg") ? 1 : 0);
    EXPECT_LE(LargestDifference(shown.rgb, expectedRgb), shownLimit);
    // ImageMagick, an independent reader, honours the tag when asked to.
    const std::string autoOriented =
        Shell("convert " + Quoted(page.string()) + " -auto-orient -colorspace sRGB -depth 8 rgb:-").output;
    EXPECT_LE(LargestDifference(autoOriented, expectedRgb), c.tolerance);

    // A tagged page must keep its compressed data to the byte; only what stands before the first
    // scan may have changed.
    if (c.expected == PageTurn::Status::Tagged) {
        EXPECT_EQ(JpegData(page), JpegData(original));
    }
    // A bilevel page has to remain G4 after the turn, not merely show the right pixels.
    if (std::string(c.name).ends_with(".tif")) {
        EXPECT_EQ(TiffCompression(page), COMPRESSION_CCITTFAX4);
    }

    // Filed: the page's bytes pass through and the PDF turns the page.
    const auto pdf = folder / "page.pdf";
    // Writes the page after its turn, so this also covers how the PDF writer treats a page that
    // carries an orientation tag.
    const auto written = orl::PdfDocument({page.string()}).Write(pdf.string());
    ASSERT_TRUE(written.Ok()) << written.Message();
    EXPECT_EQ(Shell("qpdf --check " + Quoted(pdf.string()) + " >/dev/null", true).status, 0);
    // The image taken back out is compared with the turned page, not the original: the writer must
    // embed the file as it now is, tag included.
    if (std::string(c.name).ends_with(".jpg")) {
        Shell("cd " + Quoted(folder.Path().string()) + " && pdfimages -j page.pdf out");
        EXPECT_EQ(ReadBytes(folder / "out-000.jpg"), ReadBytes(page));
    }
    // Rendered at the size the imaging API reported, so pixels line up one to one. A turn missed
    // by the PDF, or applied twice, shows as a large difference.
    EXPECT_LE(LargestDifference(RenderedPixels(pdf, 1, shown.width, shown.height), expectedRgb), shownLimit + 1);
}

// Five pages by three turns make 15 tests. Zero turns are not among them.
INSTANTIATE_TEST_SUITE_P(EachKindEachTurn, PageTurnCases,
                         testing::Combine(testing::ValuesIn(kTurnCases), testing::Values(1u, 2u, 3u)));

// A page already turned by its tag is turned on by it, so that a further turn and a turn back add up.
TEST(PageTurn, TurnsOfATaggedPageAddUp) {
    ScratchFolder folder;
    const auto page = folder / "00001.jpg";
    Convert("-size 61x45 gradient:white-black -colorspace Gray " ORL_MARKS "-quality 90", page);
    // Read before the first turn, since each call overwrites the page.
    const std::string original = ReadBytes(page);
    // The turns add up to 1, 2, 5, 7 and 8 quarters, so the page stands at 1, 2, 1, 3 and finally
    // 0 modulo four. The step of 3 goes past a full turn, and the last one must land exactly
    // upright.
    for (const unsigned turns : {1u, 1u, 3u, 2u, 1u})
        ASSERT_TRUE(PageTurn::Turn(page.string(), turns).Ok());
    // At 61x45 the JPEG has partial blocks, so all five turns go through the tag, and the
    // compressed data must be what it was at the start.
    EXPECT_EQ(JpegData(page), original.substr(original.find("\xFF\xDA")));
    EXPECT_EQ(Shell("identify -format %[orientation] " + Quoted(page.string())).output, "TopLeft");
}

// A page or a surrounding condition under which a turn must be refused, with the status to expect.
struct RefusalCase {
    const char* what;
    // Shell commands run in the folder to make 00001.jpg or 00001.tif and the conditions.
    const char* make;
    // Which file the commands leave to be turned; it has to match the name they use.
    const char* name;
    PageTurn::Status expected;
    // Mounts a small file system of its own over the folder first (needs the right to mount).
    const char* mount;
    // Applied by a second mount after the page has been made, because the commands need to write
    // first.
    bool readOnly;
};

// Two kinds of refusal: pages the turner can't take, among them a perfectly readable grey TIFF,
// and good pages whose result can't be stored. The full disk is a 256k file system stuffed until
// cat fails, so its failure is ignored on purpose.
const RefusalCase kRefusals[] = {
    {"truncated JPEG", "convert -size 64x48 plasma: -quality 90 whole.jpg && head -c 900 whole.jpg > 00001.jpg",
     "00001.jpg", PageTurn::Status::BadPage, nullptr, false},
    {"JPEG header only", "printf '\\377\\330\\377\\340\\000\\020JFIF' > 00001.jpg", "00001.jpg",
     PageTurn::Status::BadPage, nullptr, false},
    {"grey TIFF", "convert -size 40x30 gradient: -compress lzw 00001.tif", "00001.tif", PageTurn::Status::BadPage,
     nullptr, false},
    {"not an image", "printf 'page' > 00001.tif", "00001.tif", PageTurn::Status::BadPage, nullptr, false},
    {"read-only folder", "convert -size 64x48 gradient: 00001.jpg", "00001.jpg", PageTurn::Status::NotWritten,
     "size=1m", true},
    {"full disk", "convert -size 640x480 plasma: -quality 95 00001.jpg && (cat /dev/zero > filler 2>/dev/null || true)",
     "00001.jpg", PageTurn::Status::NotWritten, "size=256k", false},
};

class PageTurnRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(PageTurnRefusals, LeaveThePageAsItWasWithAReason) {
    const RefusalCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.Path().string();
    // Declared after the folder, so it is destroyed before it and the mount is gone when the
    // folder's own destructor runs. It also covers the early returns of a failed assertion or a
    // skip. Detaching works even while something still uses the mount.
    struct Unmount {
        std::string path;
        bool mounted = false;
        ~Unmount() {
            if (mounted)
                ::umount2(path.c_str(), MNT_DETACH);
        }
    } unmount{path};
    // The mount must come before the page is made; mounted later, it would hide the page. Without
    // the right to mount, the case is skipped rather than failed.
    if (c.mount) {
        unmount.mounted = ::mount("tmpfs", path.c_str(), "tmpfs", 0, c.mount) == 0;
        if (!unmount.mounted)
            GTEST_SKIP() << "this process may not mount a file system";
    }
    Shell("cd " + Quoted(path) + " && " + c.make);
    if (c.readOnly) {
        // The size option is given again so that the remount changes only the access.
        ASSERT_EQ(::mount("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, c.mount), 0);
    }
    const auto page = folder / c.name;
    const std::string before = ReadBytes(page);
    // Guards the comparison at the end: had the commands made no page, empty contents before and
    // after would look like success.
    ASSERT_FALSE(before.empty());

    // A refusal needs all three: the right status, a reason to show, and a page whose bytes are
    // untouched.
    const PageTurn::Result result = PageTurn::Turn(page.string(), 1);
    EXPECT_EQ(result.status, c.expected);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_EQ(ReadBytes(page), before);
}

// Each row is a test of its own, so a machine that forbids mounting loses only the rows that need
// one.
INSTANTIATE_TEST_SUITE_P(Cases, PageTurnRefusals, testing::ValuesIn(kRefusals));

// A turn killed at any instant leaves the page whole: the original turned some number of times.
TEST(PageTurn, AKillLeavesTheWholePageBeforeOrAfter) {
    // One page of each kind. The JPEG's sides, 400 and 304, are multiples of 16 (25 and 19
    // blocks), so it can be turned without loss instead of by its tag.
    for (const char* convert : {"-size 400x300 xc:white " ORL_MARKS "-monochrome -compress Group4",
                                "-size 400x304 gradient:white-black " ORL_MARKS "-quality 90"}) {
        ScratchFolder folder;
        const bool tiff = std::string(convert).ends_with("Group4");
        const auto page = folder / (tiff ? "00001.tif" : "00001.jpg");
        Convert(convert, page);
        // The four views are all the states a whole page can be in, however many turns the child
        // completes. They are made before the first child starts.
        std::vector<std::string> turnedViews;
        for (unsigned turns = 0; turns < 4; ++turns) {
            const auto view = folder / ("view" + std::to_string(turns) + ".png");
            Convert(Quoted(page.string()) + " -rotate " + std::to_string(90 * turns), view);
            turnedViews.push_back(RgbPixels(view));
        }
        // The fixed seed repeats the same waits of 1 to 40 milliseconds on each run; where in a
        // turn the kill lands still varies with the machine. Rounds go on from the page the
        // previous kill left.
        std::mt19937 random(7);
        for (int round = 0; round < 8; ++round) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The child turns the page without end and never returns into the test framework;
                // only the kill stops it. SIGKILL can't be caught, so no cleanup code runs, as in
                // a sudden loss of the process. The parent waits for its end before reading the
                // page.
                for (;;)
                    PageTurn::Turn(page.string(), 1);
            }
            ::usleep(std::uniform_int_distribution<useconds_t>(1000, 40000)(random));
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            // Orientation tags are applied here, so a page turned by its tag is judged by the same
            // views as one whose pixels moved.
            const std::string shown =
                Shell("convert " + Quoted(page.string()) + " -auto-orient -colorspace sRGB -depth 8 rgb:-").output;
            // A page cut short or half written matches none of the views. The lower bound of 0
            // keeps a negative result of the comparison from counting as a match.
            bool whole = false;
            for (const std::string& view : turnedViews)
                whole = whole || (LargestDifference(shown, view) >= 0 && LargestDifference(shown, view) <= 2);
            EXPECT_TRUE(whole) << convert << ", round " << round;
            // No temporary is left under a name that shows as a page.
            for (const std::string& name : folder.Names())
                EXPECT_TRUE(name.starts_with("00001.") || name.starts_with("view") || name.starts_with("."))
                    << name;
        }
    }
}

} // namespace
