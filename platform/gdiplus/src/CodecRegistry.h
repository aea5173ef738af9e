// The built-in codecs: which one reads a file (by its signature), and the encoder list with the
// class ids and MIME types GDI+ publishes.
#pragma once

#include "Bitmap.h"
#include "EncoderOptions.h"
#include "FileSource.h"

#include <span>

namespace orl::gdiplus {

class CodecRegistry {
public:
    struct Entry {
        CLSID clsid;
        GUID formatId;
        const WCHAR* codecName;
        const WCHAR* formatDescription;
        const WCHAR* filenameExtension;
        const WCHAR* mimeType;
        bool (*matches)(std::span<const BYTE> head);
        // Reads the header: size, format, palette, resolution and frames; the pixels wait for first use.
        Gdiplus::Status (*probe)(std::shared_ptr<const FileSource> file, std::unique_ptr<Bitmap>& out);
        Gdiplus::Status (*encode)(Bitmap& image, const EncoderOptions& options, Bytes& out);
    };

    static std::span<const Entry> entries();
    static const Entry* byClsid(const CLSID& clsid);
    static Gdiplus::Status probe(std::shared_ptr<const FileSource> file, std::unique_ptr<Bitmap>& out);

    // The encoder list as GdipGetImageEncoders returns it: the array, then the texts it points to.
    static UINT encoderBlockSize();
    static Gdiplus::Status fillEncoders(UINT count, UINT size, Gdiplus::ImageCodecInfo* encoders);
};

} // namespace orl::gdiplus
