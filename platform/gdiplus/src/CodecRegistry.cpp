/*
 * Answers every codec question from one constant table: which codec opens a file, which one a
 * class id names, and what the published encoder list looks like. The list is a single block, an
 * ImageCodecInfo array followed by the texts it points to. encoderBlockSize measures that block
 * and fillEncoders writes it, so both must count the same four texts for each entry.
 */
#include "CodecRegistry.h"

#include "BmpCodec.h"
#include "GifCodec.h"
#include "JpegCodec.h"
#include "PngCodec.h"
#include "TiffCodec.h"

#include <array>
#include <cstring>

namespace orl::gdiplus {

using namespace Gdiplus;

namespace {

// The built-in encoder ids differ only in their first field.
constexpr CLSID encoderClsid(std::uint32_t first) {
    return {first, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
}

// In the order GDI+ lists its encoders.
const std::array kEntries{
    CodecRegistry::Entry{encoderClsid(0x557cf400), ImageFormatBMP, u"Built-in BMP Codec", u"BMP",
                         u"*.BMP;*.DIB;*.RLE", u"image/bmp", BmpCodec::matches, BmpCodec::probe,
                         BmpCodec::encode},
    CodecRegistry::Entry{encoderClsid(0x557cf401), ImageFormatJPEG, u"Built-in JPEG Codec", u"JPEG",
                         u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg", JpegCodec::matches, JpegCodec::probe,
                         JpegCodec::encode},
    CodecRegistry::Entry{encoderClsid(0x557cf402), ImageFormatGIF, u"Built-in GIF Codec", u"GIF", u"*.GIF",
                         u"image/gif", GifCodec::matches, GifCodec::probe, GifCodec::encode},
    CodecRegistry::Entry{encoderClsid(0x557cf405), ImageFormatTIFF, u"Built-in TIFF Codec", u"TIFF",
                         u"*.TIF;*.TIFF", u"image/tiff", TiffCodec::matches, TiffCodec::probe,
                         TiffCodec::encode},
    CodecRegistry::Entry{encoderClsid(0x557cf406), ImageFormatPNG, u"Built-in PNG Codec", u"PNG", u"*.PNG",
                         u"image/png", PngCodec::matches, PngCodec::probe, PngCodec::encode},
};

// Counts the terminating null as well, so "BMP" takes 4 units.
std::size_t textUnits(const WCHAR* text) {
    return std::char_traits<char16_t>::length(text) + 1;
}

std::size_t textUnitsOf(const CodecRegistry::Entry& e) {
    return textUnits(e.codecName) + textUnits(e.formatDescription) + textUnits(e.filenameExtension) +
           textUnits(e.mimeType);
}

// Copies the text with its terminator, moves the cursor past it and returns where the copy starts.
// It checks no bounds; the caller must have sized the block with textUnitsOf.
const WCHAR* copyText(const WCHAR* text, WCHAR*& cursor) {
    const std::size_t units = textUnits(text);
    std::memcpy(cursor, text, units * sizeof(WCHAR));
    const WCHAR* start = cursor;
    cursor += units;
    return start;
}

} // namespace

std::span<const CodecRegistry::Entry> CodecRegistry::entries() {
    return kEntries;
}

// The result points into the constant table, so the caller must not free it; null means no codec
// has that id.
const CodecRegistry::Entry* CodecRegistry::byClsid(const CLSID& clsid) {
    for (const Entry& e : kEntries)
        if (e.clsid == clsid)
            return &e;
    return nullptr;
}

Status CodecRegistry::probe(std::shared_ptr<const FileSource> file, std::unique_ptr<Bitmap>& out) {
    // The matchers see at most 16 bytes, fewer for a shorter file. The first match is final: if
    // its probe fails, no other codec is tried.
    const std::span<const BYTE> head(file->head().data(), std::min<std::size_t>(file->head().size(), 16));
    for (const Entry& e : kEntries)
        if (e.matches(head))
            return e.probe(std::move(file), out);
    return UnknownImageFormat;
}

UINT CodecRegistry::encoderBlockSize() {
    std::size_t size = kEntries.size() * sizeof(ImageCodecInfo);
    for (const Entry& e : kEntries)
        size += textUnitsOf(e) * sizeof(WCHAR);
    return static_cast<UINT>(size);
}

Status CodecRegistry::fillEncoders(UINT count, UINT size, ImageCodecInfo* encoders) {
    // The size must be exact, not merely large enough, so callers pass back what encoderBlockSize
    // gave.
    if (!encoders || count != kEntries.size() || size != encoderBlockSize())
        return InvalidParameter;
    // The texts start right after the last array element, which keeps all pointers inside the
    // caller's one block.
    auto* cursor = reinterpret_cast<WCHAR*>(encoders + kEntries.size());
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        const Entry& e = kEntries[i];
        ImageCodecInfo& info = encoders[i];
        info = ImageCodecInfo{};
        info.Clsid = e.clsid;
        info.FormatID = e.formatId;
        info.CodecName = copyText(e.codecName, cursor);
        info.FormatDescription = copyText(e.formatDescription, cursor);
        info.FilenameExtension = copyText(e.filenameExtension, cursor);
        info.MimeType = copyText(e.mimeType, cursor);
        info.Flags = ImageCodecFlagsEncoder | ImageCodecFlagsDecoder | ImageCodecFlagsSupportBitmap |
                     ImageCodecFlagsBuiltin;
        info.Version = 1;
    }
    return Ok;
}

} // namespace orl::gdiplus
