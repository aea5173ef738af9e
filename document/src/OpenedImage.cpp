/*
 * Opens an image file through GDI+ and gathers its size, pixel format and resolution, refusing a
 * file whose size or format cannot be told.
 */
#include "OpenedImage.h"

#include <base/Utf8Text.h>

#include <cstdint>
#include <vector>

namespace orl {

using namespace Gdiplus;

std::optional<OpenedImage> OpenedImage::Open(const std::string& path) {
    const auto name = Utf8Text::ToUtf16(path);
    GpImage* loaded = nullptr;
    if (!name || GdipLoadImageFromFile(reinterpret_cast<const WCHAR*>(name->c_str()), &loaded) != Ok)
        return std::nullopt;
    OpenedImage opened{ImageHandle(loaded)};
    if (GdipGetImageWidth(loaded, &opened.width) != Ok || GdipGetImageHeight(loaded, &opened.height) != Ok ||
        GdipGetImagePixelFormat(loaded, &opened.format) != Ok || opened.width == 0 || opened.height == 0)
        return std::nullopt;
    // The status is not checked: an image without a readable resolution still opens, and its dpi
    // stays 0.
    GdipGetImageHorizontalResolution(loaded, &opened.dpi);
    return opened;
}

bool OpenedImage::InkIsOne(GpImage* image) {
    INT size = 0;
    // ColorPalette already holds one entry, so this sum is the size of a palette with two; a
    // smaller one has no index 1 to compare.
    if (GdipGetImagePaletteSize(image, &size) != Ok || size < static_cast<INT>(sizeof(ColorPalette) + sizeof(ARGB)))
        return true;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    auto* palette = reinterpret_cast<ColorPalette*>(bytes.data());
    if (GdipGetImagePalette(image, palette, size) != Ok || palette->Count < 2)
        return true;
    // Alpha is left out: black gives 0 and white 765, so a palette of white then black answers
    // true.
    const auto level = [](ARGB c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); };
    return level(palette->Entries[1]) < level(palette->Entries[0]);
}

} // namespace orl
