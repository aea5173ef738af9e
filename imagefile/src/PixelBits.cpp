#include <imagefile/PixelBits.h>

#include <new>

#include <sys/mman.h>

namespace {

// Page-sized buffers get a mapping of their own. On the heap, beside the decoder's buffer of the
// same size, each load would make the allocator hand both back to the system and fault them in
// again, which costs more than the copy itself.
constexpr std::size_t kMappedFrom = std::size_t{1} << 20;

} // namespace

void CPixelRelease::operator()(BYTE* bits) const {
    if (m_mappedSize != 0)
        munmap(bits, m_mappedSize);
    else
        delete[] bits;
}

PixelBits AllocatePixelBits(std::size_t size) {
    if (size < kMappedFrom)
        return PixelBits(new (std::nothrow) BYTE[size]);
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    // Large pages where the system offers them: a few faults per page instead of thousands.
    madvise(mapped, size, MADV_HUGEPAGE);
    return PixelBits(static_cast<BYTE*>(mapped), CPixelRelease(size));
}
