/*
 * Turns an extension into a MIME type through a small table, then looks for an installed encoder
 * of that type. A null or unknown extension is answered before GDI+ is started, and the class id
 * is written only when an encoder is found.
 */
#include <imagefile/FindEncoderClsid.h>

#include "CGdiPlusScope.h"

#include <array>
#include <memory>
#include <new>
#include <string_view>

namespace {

struct ExtensionMime {
    std::u16string_view extension;
    std::u16string_view mimeType;
};

constexpr std::array<ExtensionMime, 4> kEncoderMimeTypes{{
    {u"jpg", u"image/jpeg"},
    {u"tif", u"image/tiff"},
    {u"bmp", u"image/bmp"},
    {u"gif", u"image/gif"},
}};

char16_t LowerAscii(char16_t unit) {
    // Only A to Z change, so the result does not depend on the locale.
    return unit >= u'A' && unit <= u'Z' ? unit - u'A' + u'a' : unit;
}

std::u16string_view MimeTypeFor(LPCWSTR extension) {
    std::u16string lowered;
    // Stops after four units, enough for "tiff" to differ from "tif" without copying a long
    // string.
    for (LPCWSTR unit = extension; *unit != 0 && lowered.size() <= 3; ++unit)
        lowered += LowerAscii(*unit);
    for (const ExtensionMime& entry : kEncoderMimeTypes)
        if (entry.extension == lowered)
            return entry.mimeType;
    return {};
}

} // namespace

int FindEncoderClsid(LPCWSTR extension, CLSID* clsid) {
    const std::u16string_view mimeType = extension ? MimeTypeFor(extension) : std::u16string_view{};
    if (mimeType.empty())
        return -1;
    CGdiPlusScope gdiplus;
    UINT count = 0;
    UINT size = 0;
    Gdiplus::GdipGetImageEncodersSize(&count, &size);
    // The size is in bytes and includes the strings the entries point to, so it can exceed the
    // entries alone. A failed query leaves it at 0 and ends here.
    if (size == 0 || size < count * sizeof(Gdiplus::ImageCodecInfo))
        return -1;
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size]);
    if (!block)
        return -1;
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.get());
    if (Gdiplus::GdipGetImageEncoders(count, size, encoders) != Gdiplus::Ok)
        return -1;
    for (UINT position = 0; position < count; ++position) {
        // MimeType points into the block, which therefore has to live through the search; the
        // texts are compared, not the pointers.
        if (encoders[position].MimeType && mimeType == encoders[position].MimeType) {
            *clsid = encoders[position].Clsid;
            return static_cast<int>(position);
        }
    }
    return -1;
}
