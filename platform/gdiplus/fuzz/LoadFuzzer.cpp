// File bytes -> bitmap -> lock -> thumbnail, the road of every page the station reads, and the
// decode straight into rows the caller owns, which must write every byte of them. Built as a
// libFuzzer target, or as a plain program that replays the files of the folders it is given.
#include <gdiplus/GdiPlusFlat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using namespace Gdiplus;

namespace {

// The input reaches the API as a file, through a memory file under /proc, so every byte goes
// through the same path as a page on disk.
class MemoryFile {
public:
    MemoryFile() : fd_(memfd_create("fuzz-input", 0)) {
        const std::string path = "/proc/self/fd/" + std::to_string(fd_);
        path_.assign(path.begin(), path.end());
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const WCHAR* hold(const std::uint8_t* data, std::size_t size) {
        if (ftruncate(fd_, 0) != 0 || pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size))
            std::abort();
        return path_.c_str();
    }

private:
    int fd_;
    std::u16string path_;
};

void lockAs(GpBitmap* bitmap, PixelFormat format) {
    BitmapData data{};
    if (GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, format, &data) != Ok)
        return;
    // Touch the first and last byte the lock promises.
    volatile BYTE sink = *static_cast<BYTE*>(data.Scan0);
    sink = static_cast<BYTE*>(data.Scan0)[std::ptrdiff_t{data.Stride} * (data.Height - 1) +
                                          (std::size_t{data.Width} * GetPixelFormatSize(format) + 7) / 8 - 1];
    (void)sink;
    GdipBitmapUnlockBits(bitmap, &data);
}

// Larger pages are only locked; two copies of their rows would cost the run more than they show.
constexpr std::size_t kMaxCheckedRowBytes = std::size_t{64} << 20;

std::size_t naturalStride(UINT width, PixelFormat format) {
    return (std::size_t{width} * GetPixelFormatSize(format) + 31) / 32 * 4;
}

// The whole image locked into rows the harness owns that held `fill`; the lock's status.
Status lockIntoRows(GpBitmap* bitmap, PixelFormat format, std::vector<BYTE>& rows, std::size_t stride,
                    BYTE fill) {
    std::fill(rows.begin(), rows.end(), fill);
    BitmapData data{};
    data.Scan0 = rows.data();
    data.Stride = static_cast<INT>(stride);
    const Status status =
        GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead | ImageLockModeUserInputBuf, format, &data);
    if (status == Ok)
        GdipBitmapUnlockBits(bitmap, &data);
    return status;
}

// Two locks into the caller's rows, over two different fills: a byte that neither the decoder nor a
// failed lock's blanking wrote keeps its fill, so the two differ there and the run stops. The
// sanitizers cannot show this: the codec libraries are not built with MemorySanitizer, so every
// byte they write would read as uninitialised, and AddressSanitizer's poisoning reports the writes
// into a region, not the bytes never written. The decode is deterministic, so whatever differs was
// not written. A successful lock in the image's own format decodes straight into the rows and writes
// their ends too; other locks write each row's pixels.
void checkCallerRows(GpBitmap* bitmap, PixelFormat imageFormat, PixelFormat format) {
    UINT width = 0;
    UINT height = 0;
    GdipGetImageWidth(bitmap, &width);
    GdipGetImageHeight(bitmap, &height);
    const std::size_t stride = naturalStride(width, format);
    if (height == 0 || stride * height > kMaxCheckedRowBytes)
        return;
    std::vector<BYTE> first(stride * height);
    std::vector<BYTE> second(stride * height);
    const Status status = lockIntoRows(bitmap, format, first, stride, 0xA5);
    if (lockIntoRows(bitmap, format, second, stride, 0x5A) != status)
        std::abort();
    const std::size_t checked = status == Ok && format == imageFormat
                                    ? stride
                                    : (std::size_t{width} * GetPixelFormatSize(format) + 7) / 8;
    for (UINT y = 0; y < height; ++y)
        if (!std::equal(&first[y * stride], &first[y * stride] + checked, &second[y * stride]))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ULONG_PTR token = [] {
        ULONG_PTR t = 0;
        const GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
        GdiplusStartup(&t, &input, nullptr);
        return t;
    }();
    (void)token;
    static MemoryFile file;
    GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromFile(file.hold(data, size), &bitmap) != Ok)
        return 0;
    PixelFormat format = 0;
    GdipGetImagePixelFormat(bitmap, &format);
    // First, while the bitmap has no pixels of its own: decoded straight into the caller's rows.
    checkCallerRows(bitmap, format, format);
    checkCallerRows(bitmap, format, PixelFormat24bppRGB);
    GpImage* thumb = nullptr;
    if (GdipGetImageThumbnail(bitmap, 37, 23, &thumb, nullptr, nullptr) == Ok)
        GdipDisposeImage(thumb);
    lockAs(bitmap, format);
    lockAs(bitmap, PixelFormat24bppRGB);
    lockAs(bitmap, PixelFormat32bppPARGB);
    GdipDisposeImage(bitmap);
    return 0;
}
