/*
 * Owns one GDI+ image and turns the flat API's calls into methods. Calls on an existing image pass
 * their status through Record, which holds the latest failure until GetLastStatus reads it, so
 * several calls can be made and checked once. Getters start from zero or an undefined format,
 * which is what the caller gets when the API writes nothing.
 */
#include <imagefile/CGdiImage.h>

#include <cstddef>

using namespace Gdiplus;

CGdiImage::CGdiImage(LPCWSTR path) {
    m_lastStatus = GdipLoadImageFromFile(path, &m_image);
}

// Takes ownership of the image, which may be null; the destructor disposes of it.
CGdiImage::CGdiImage(GpImage* image, Status status) : m_image(image), m_lastStatus(status) {}

CGdiImage::~CGdiImage() {
    if (m_image)
        GdipDisposeImage(m_image);
}

// The result is an object even when there is nothing to clone or cloning fails; its image is then
// null. It starts with this object's pending status, so an earlier failure nobody has read is
// passed on too.
std::unique_ptr<CGdiImage> CGdiImage::Clone() {
    GpImage* copy = nullptr;
    if (m_image)
        Record(GdipCloneImage(m_image, &copy));
    return std::make_unique<CGdiImage>(copy, m_lastStatus);
}

// Reading clears the status: a second call gives Ok unless something failed in between.
Status CGdiImage::GetLastStatus() {
    const Status status = m_lastStatus;
    m_lastStatus = Ok;
    return status;
}

// Ok does not overwrite a stored failure, so a later success cannot hide it.
Status CGdiImage::Record(Status status) {
    if (status != Ok)
        m_lastStatus = status;
    return status;
}

// The cast is valid only when the image held is a bitmap, which the lock and resolution calls rely
// on.
GpBitmap* CGdiImage::Bitmap() const {
    return static_cast<GpBitmap*>(m_image);
}

PixelFormat CGdiImage::GetPixelFormat() {
    PixelFormat format = PixelFormatUndefined;
    Record(GdipGetImagePixelFormat(m_image, &format));
    return format;
}

UINT CGdiImage::GetWidth() {
    UINT width = 0;
    Record(GdipGetImageWidth(m_image, &width));
    return width;
}

UINT CGdiImage::GetHeight() {
    UINT height = 0;
    Record(GdipGetImageHeight(m_image, &height));
    return height;
}

REAL CGdiImage::GetHorizontalResolution() {
    REAL dpi = 0;
    Record(GdipGetImageHorizontalResolution(m_image, &dpi));
    return dpi;
}

REAL CGdiImage::GetVerticalResolution() {
    REAL dpi = 0;
    Record(GdipGetImageVerticalResolution(m_image, &dpi));
    return dpi;
}

std::vector<ARGB> CGdiImage::GetPaletteEntries() {
    INT size = 0;
    Record(GdipGetImagePaletteSize(m_image, &size));
    // The size is in bytes and covers the header too. Anything smaller, including the 0 left by a
    // failed query, means there are no entries.
    if (size < static_cast<INT>(offsetof(ColorPalette, Entries)))
        return {};
    // ARGB-sized storage keeps the palette aligned.
    std::vector<ARGB> storage((static_cast<std::size_t>(size) + sizeof(ARGB) - 1) / sizeof(ARGB));
    auto* palette = reinterpret_cast<ColorPalette*>(storage.data());
    if (Record(GdipGetImagePalette(m_image, palette, size)) != Ok)
        return {};
    // Entries that fit in the bytes reported: 1032 bytes less the 8 before Entries leave room for
    // 256.
    const std::size_t room =
        (static_cast<std::size_t>(size) - offsetof(ColorPalette, Entries)) / sizeof(ARGB);
    // The smaller of the stored count and the room keeps the copy inside the storage.
    const std::size_t count = palette->Count < room ? palette->Count : room;
    const ARGB* entries = palette->Entries;
    return std::vector<ARGB>(entries, entries + count);
}

Status CGdiImage::SetPalette(const ColorPalette* palette) {
    return Record(GdipSetImagePalette(m_image, palette));
}

std::unique_ptr<CGdiImage> CGdiImage::GetThumbnailImage(UINT width, UINT height) {
    GpImage* thumbnail = nullptr;
    const Status status = Record(GdipGetImageThumbnail(m_image, width, height, &thumbnail, nullptr, nullptr));
    if (status != Ok || !thumbnail)
        return nullptr;
    // The thumbnail is an image of its own, disposed of by the returned object and not by this
    // one.
    return std::make_unique<CGdiImage>(thumbnail, status);
}

UINT CGdiImage::GetFrameDimensionsCount() {
    UINT count = 0;
    Record(GdipImageGetFrameDimensionsCount(m_image, &count));
    return count;
}

Status CGdiImage::GetFrameDimensionsList(GUID* ids, UINT count) {
    return Record(GdipImageGetFrameDimensionsList(m_image, ids, count));
}

UINT CGdiImage::GetFrameCount(const GUID& dimension) {
    UINT count = 0;
    Record(GdipImageGetFrameCount(m_image, &dimension, &count));
    return count;
}

Status CGdiImage::Save(LPCWSTR path, const CLSID& encoder, const EncoderParameters* parameters) {
    return Record(GdipSaveImageToFile(m_image, path, &encoder, parameters));
}

// The structure filled here must go back to UnlockBits to end the lock.
Status CGdiImage::LockBits(const Rect& rect, UINT mode, PixelFormat format, BitmapData* data) {
    return Record(GdipBitmapLockBits(Bitmap(), &rect, mode, format, data));
}

Status CGdiImage::UnlockBits(BitmapData* data) {
    return Record(GdipBitmapUnlockBits(Bitmap(), data));
}
