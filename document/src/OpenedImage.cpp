#include "OpenedImage.h"

#include <base/Utf8Text.h>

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
    GdipGetImageHorizontalResolution(loaded, &opened.dpi);
    return opened;
}

} // namespace orl
