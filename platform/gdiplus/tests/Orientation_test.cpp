// A JPEG shown as its EXIF orientation tag says, for each of the eight values: the pixels, size and
// thumbnail the imaging API gives match what ImageMagick shows with -auto-orient.
#include "GdiPlusTestSupport.h"

#include <array>
#include <cstdlib>

namespace orl::gdiplus::test {
namespace {

std::string run(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[1 << 16];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, got);
        ::pclose(pipe);
    }
    return output;
}

// Rows of 8-bit red, green and blue from a lock in 24bpp (blue first).
std::string rgbOf(const Pixels& pixels) {
    std::string rgb;
    for (UINT y = 0; y < pixels.height; ++y)
        for (UINT x = 0; x < pixels.width; ++x) {
            const BYTE* p = pixels.row(y) + 3 * x;
            rgb += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
        }
    return rgb;
}

// The mean level of each quarter of an RGB image: which corner the dark marks went to.
std::array<double, 4> quarterMeans(const std::string& rgb, UINT width, UINT height) {
    std::array<double, 4> sums{};
    std::array<double, 4> counts{};
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            const int quarter = (y * 2 / height) * 2 + x * 2 / width;
            for (int c = 0; c < 3; ++c)
                sums[quarter] += static_cast<unsigned char>(rgb[(std::size_t{y} * width + x) * 3 + c]);
            counts[quarter] += 3;
        }
    for (int i = 0; i < 4; ++i)
        sums[i] /= counts[i];
    return sums;
}

int largestDifference(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.empty())
        return -1;
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])));
    return largest;
}

// The JPEG with an EXIF block of its own holding only the orientation tag, after its JFIF header.
void tagOrientation(const std::filesystem::path& file, int value) {
    std::vector<BYTE> bytes = readAll(file);
    const std::size_t at = bytes[3] == 0xE0 ? 4 + (std::size_t{bytes[4]} << 8 | bytes[5]) : 2;
    const BYTE exif[] = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1,
                         0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, static_cast<BYTE>(value), 0, 0, 0, 0, 0, 0};
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), std::begin(exif), std::end(exif));
    writeAll(file, bytes);
}

const char* const kNames[] = {"", "TopLeft", "TopRight", "BottomRight", "BottomLeft",
                              "LeftTop", "RightTop", "RightBottom", "LeftBottom"};

class Orientation : public GdiPlusTest, public testing::WithParamInterface<int> {};

TEST_P(Orientation, ShowsTheTaggedPageAsImageMagickDoes) {
    const std::string tagged = (tempDir() / "tagged.jpg").string();
    ASSERT_EQ(std::system(("convert -seed 4 -size 96x64 plasma: -fill black -draw 'rectangle 2,2 40,20' "
                           "-quality 95 " + tagged).c_str()),
              0);
    tagOrientation(tagged, GetParam());
    ASSERT_EQ(run("identify -format %[orientation] " + tagged), kNames[GetParam()]);
    const std::string size = run("convert " + tagged + " -auto-orient -format '%w %h' info:");
    UINT width = 0, height = 0;
    ASSERT_EQ(std::sscanf(size.c_str(), "%u %u", &width, &height), 2);
    const std::string expected = run("convert " + tagged + " -auto-orient -depth 8 rgb:-");

    ImagePtr image = loadBitmap(tagged);
    ASSERT_TRUE(image);
    Pixels shown;
    ASSERT_EQ(lockCopy(image.get(), PixelFormat24bppRGB, shown), Ok);
    EXPECT_EQ(shown.width, width);
    EXPECT_EQ(shown.height, height);
    EXPECT_LE(largestDifference(rgbOf(shown), expected), 2);

    GpImage* thumbnail = nullptr;
    ASSERT_EQ(GdipGetImageThumbnail(image.get(), width / 4, height / 4, &thumbnail, nullptr, nullptr), Ok);
    const ImagePtr small(thumbnail);
    Pixels reduced;
    ASSERT_EQ(lockCopy(small.get(), PixelFormat24bppRGB, reduced), Ok);
    const auto want = quarterMeans(expected, width, height);
    const auto got = quarterMeans(rgbOf(reduced), reduced.width, reduced.height);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], want[i], 6) << "quarter " << i;
}

INSTANTIATE_TEST_SUITE_P(EachValue, Orientation,
                         testing::Range(1, 9));

} // namespace
} // namespace orl::gdiplus::test
