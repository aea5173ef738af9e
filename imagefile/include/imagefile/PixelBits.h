// The pixel buffer of a raster page record and how it goes back.
#pragma once

#include <classlib/WinTypes.h>

#include <cstddef>
#include <memory>

class CPixelRelease {
public:
    CPixelRelease() = default;
    explicit CPixelRelease(std::size_t mappedSize) : m_mappedSize(mappedSize) {}
    void operator()(BYTE* bits) const;

private:
    std::size_t m_mappedSize = 0; // 0: the buffer came from the global allocator
};

using PixelBits = std::unique_ptr<BYTE[], CPixelRelease>;

// Null when the memory cannot be had.
PixelBits AllocatePixelBits(std::size_t size);
