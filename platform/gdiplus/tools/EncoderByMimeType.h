// The class id of the encoder for a MIME type, from the API's encoder list; a zero class id when
// there is none. Shared by the tests, the fuzz seed generator and the benchmark.
#pragma once

#include <gdiplus/GdiPlusFlat.h>

#include <string>
#include <vector>

namespace orl::gdiplus::tools {

inline CLSID encoderByMimeType(const std::u16string& mimeType) {
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok)
        return {};
    std::vector<BYTE> block(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    if (Gdiplus::GdipGetImageEncoders(count, size, codecs) != Gdiplus::Ok)
        return {};
    for (UINT i = 0; i < count; ++i)
        if (mimeType == codecs[i].MimeType)
            return codecs[i].Clsid;
    return {};
}

} // namespace orl::gdiplus::tools
