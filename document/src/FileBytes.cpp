/*
 * Copies the byte range that a PageImage names from its file to a pipeline, in pieces of at most
 * 16 MiB, reversing the bits of each byte where the image asks for it. It does not call finish()
 * on the pipeline; that is left to the caller.
 */
#include "FileBytes.h"

#include "PageError.h"
#include "PageFileInput.h"

#include <qpdf/Pipeline.hh>

#include <array>
#include <cerrno>
#include <vector>

#include <unistd.h>

namespace orl {

namespace {

// Larger pages are handed on in pieces of this size.
constexpr std::size_t kLargestPiece = 16 << 20;

constexpr std::array<unsigned char, 256> reversedBytes() {
    std::array<unsigned char, 256> table{};
    for (unsigned value = 0; value < 256; ++value) {
        unsigned reversed = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            reversed |= ((value >> bit) & 1u) << (7 - bit);
        table[value] = static_cast<unsigned char>(reversed);
    }
    return table;
}

void reverseBits(unsigned char* bytes, std::size_t count) {
    static constexpr auto kReversed = reversedBytes();
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = kReversed[bytes[i]];
}

} // namespace

void FileBytes::Copy(const PageImage& image, Pipeline& out, std::vector<unsigned char>& buffer) {
    std::uint64_t size = 0;
    const FileDescriptor input = PageFileInput::Open(image.file, size);
    // Checked before anything is written, so a file already too short leaves the pipeline
    // untouched.
    if (image.offset + image.length > size)
        throw PageError(image.file, "the file became shorter while the document was written");
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(kLargestPiece, image.length));
    // The buffer only grows, so it may be larger than this image; `want`, not its size, limits
    // each read and write.
    if (buffer.size() < piece)
        buffer.resize(piece);
    for (std::uint64_t done = 0; done < image.length;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(piece, image.length - done));
        std::size_t filled = 0;
        // pread may return fewer bytes than asked for, so the piece is filled in a loop. An
        // interrupted call is repeated, and 0 means that the file ended early.
        while (filled < want) {
            const ssize_t got = ::pread(input.get(), buffer.data() + filled, want - filled,
                                        static_cast<off_t>(image.offset + done + filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                throw PageError(image.file, got == 0 ? "the file became shorter while the document was written"
                                                     : "cannot be read");
            filled += static_cast<std::size_t>(got);
        }
        // Reversal happens in the buffer, after the piece is complete and before it is handed on;
        // the file itself is not changed.
        if (image.reversedBits)
            reverseBits(buffer.data(), want);
        out.write(buffer.data(), want);
        done += want;
    }
}

} // namespace orl
