// An image file held open and read on demand: a header probe reads only the bytes it needs, and the
// whole content is read once, when the pixels are first decoded. Reading through the descriptor
// (never a mapping) keeps a file that shrinks meanwhile from faulting the reader: it just reads less.
#pragma once

#include <gdiplus/GdiPlusTypes.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace orl::gdiplus {

using Bytes = std::vector<BYTE>;

class FileSource {
public:
    // Bytes enough for every header the probes read: a BMP's headers and palette, a JPEG's or PNG's
    // markers before the image data in all but unusual files (those fall back to the whole file).
    static constexpr std::size_t kHeadBytes = 64 * 1024;

    static Gdiplus::Status open(const std::string& path, std::shared_ptr<const FileSource>& out);
    ~FileSource();
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Size when opened.
    std::uint64_t size() const { return size_; }
    // Reads up to out.size() bytes at offset; the number read (short at the end of the file).
    std::size_t readAt(std::uint64_t offset, std::span<BYTE> out) const;
    // The first min(size, kHeadBytes) bytes.
    const Bytes& head() const;
    // The whole content, read on first use (what could be read, when the file shrank).
    std::shared_ptr<const Bytes> whole() const;
    bool headIsWhole() const { return size_ <= kHeadBytes; }
    // Runs a header probe on the head, and once more on the whole file when the head was not enough.
    template <class Probe> bool probeHeader(Probe probe) const {
        return probe(std::span<const BYTE>(head())) ||
               (!headIsWhole() && probe(std::span<const BYTE>(*whole())));
    }

private:
    explicit FileSource(int fd) : fd_(fd) {}

    int fd_;
    std::uint64_t size_ = 0;
    mutable Bytes head_;
    mutable std::shared_ptr<const Bytes> whole_;
};

} // namespace orl::gdiplus
