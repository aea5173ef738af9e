// File bytes -> bitmap -> lock -> thumbnail, the road of every page the station reads. Built as a
// libFuzzer target, or as a plain program that replays the files of the folders it is given.
#include <gdiplus/GdiPlusFlat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    GpImage* thumb = nullptr;
    if (GdipGetImageThumbnail(bitmap, 37, 23, &thumb, nullptr, nullptr) == Ok)
        GdipDisposeImage(thumb);
    PixelFormat format = 0;
    GdipGetImagePixelFormat(bitmap, &format);
    lockAs(bitmap, format);
    lockAs(bitmap, PixelFormat24bppRGB);
    lockAs(bitmap, PixelFormat32bppPARGB);
    GdipDisposeImage(bitmap);
    return 0;
}

#ifdef ORL_FUZZ_REPLAY
// Replays every file below the given folders; a crash or a sanitizer report fails the run.
int main(int argc, char** argv) {
    int replayed = 0;
    for (int i = 1; i < argc; ++i)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i])) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++replayed;
        }
    std::printf("replayed %d inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
#endif
