/*
 * Reads and writes GIF through giflib, with memory buffers in place of files. Opening walks the
 * records once: the first frame's descriptor and colours shape a deferred Bitmap, and the
 * remaining frames are only counted. When pixels are wanted, the deferred decoder starts a second
 * giflib session on the same source and draws the first frame. Saving goes the other way, turning
 * the image into 8-bit indices with a colour table and writing a single frame. giflib keeps a
 * pointer to the Reader or the output buffer, so these must outlive its handle.
 */
#include "GifCodec.h"

#include "ImageLimits.h"
#include "PixelConverter.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <optional>
#include <vector>

namespace orl::gdiplus {

using namespace Gdiplus;

namespace {

// Cursor over a file held in memory, which giflib hands back through UserData. It doesn't own the
// bytes, and position never passes size.
struct Reader {
    const BYTE* data;
    std::size_t size;
    std::size_t position;

    static int read(GifFileType* gif, GifByteType* target, int length) {
        auto* r = static_cast<Reader*>(gif->UserData);
        // Clamps the request to what is left, and a negative length to zero. With 10 bytes left
        // and 16 asked for, 10 are copied and returned, and giflib takes the short count as a read
        // error.
        const std::size_t n =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), r->size - r->position);
        std::memcpy(target, r->data + r->position, n);
        r->position += n;
        return static_cast<int>(n);
    }
};

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifReadHandle = std::unique_ptr<GifFileType, GifCloser>;

// Reads an extension; the transparent index of a graphic control extension goes to `transparent`
// when given (only the one before the first frame matters).
bool skipExtension(GifFileType* gif, std::optional<int>* transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK)
        return false;
    // giflib puts the block's length in block[0], so the data starts at block[1]: the flags, whose
    // lowest bit says that a transparent index is present, then two bytes of delay, then the index
    // in block[4]. A block shorter than four bytes has no index to read.
    if (transparent && code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1))
        *transparent = block[4];
    // The extension must be read up to its end, where giflib sets block to null. Stopping sooner
    // would make the next record type be read from the middle of the data.
    while (block)
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            return false;
    return true;
}

// Passes over the compressed blocks of the current frame without unpacking them. It may be called
// only after the frame's descriptor was read and before any of its lines.
bool skipImageData(GifFileType* gif) {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) != GIF_OK)
        return false;
    while (block)
        if (DGifGetCodeNext(gif, &block) != GIF_OK)
            return false;
    return true;
}

// Reads the next frame's descriptor, skipping extensions; false at the end of the frames or on an error.
bool nextFrame(GifFileType* gif, std::optional<int>* transparent) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    for (;;) {
        if (DGifGetRecordType(gif, &record) != GIF_OK || record == TERMINATE_RECORD_TYPE)
            return false;
        if (record == EXTENSION_RECORD_TYPE && !skipExtension(gif, transparent))
            return false;
        // Reached after an extension too, which has been consumed by now, so the loop goes on to
        // the next record.
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) != GIF_OK)
            return false;
        // giflib keeps a copy of every frame's descriptor; drop it so many frames cost no memory.
        GifFreeSavedImages(gif);
        // giflib uses this count as the index into the saved array, which has just been freed. At
        // zero, the next descriptor starts a new array at its first entry. gif->Image is separate
        // and stays valid for the callers.
        gif->ImageCount = 0;
        return true;
    }
}

// Frames after the current one, whose data is skipped, not decoded.
UINT countFurtherFrames(GifFileType* gif) {
    // Starts with the current descriptor read and its data still ahead. In a file of three frames,
    // two further descriptors are found, then the end of the file stops the loop and 2 is
    // returned. Damage also just ends the count, so the frames before it stay usable.
    UINT frames = 0;
    while (skipImageData(gif) && nextFrame(gif, nullptr))
        ++frames;
    return frames;
}

// The transparent entry keeps its colour and loses only its alpha. A missing map gives an empty
// palette, and an index beyond the table marks nothing.
std::vector<ARGB> paletteOf(const ColorMapObject* map, std::optional<int> transparent) {
    std::vector<ARGB> palette;
    if (!map)
        return palette;
    const int count = std::clamp(map->ColorCount, 0, 256);
    for (int i = 0; i < count; ++i) {
        const GifColorType& c = map->Colors[i];
        const ARGB alpha = transparent == i ? 0 : 0xFF;
        palette.push_back(alpha << 24 | ARGB{c.Red} << 16 | ARGB{c.Green} << 8 | c.Blue);
    }
    return palette;
}

// Row order of an interlaced frame: every 8th from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
std::vector<UINT> rowOrder(UINT height, bool interlaced) {
    std::vector<UINT> order;
    order.reserve(height);
    if (!interlaced) {
        for (UINT y = 0; y < height; ++y)
            order.push_back(y);
        return order;
    }
    // For a height of 10 the passes give 0 8, then 4, then 2 6, then 1 3 5 7 9, so each row
    // appears exactly once.
    static constexpr UINT kStart[] = {0, 4, 2, 1};
    static constexpr UINT kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (UINT y = kStart[pass]; y < height; y += kStep[pass])
            order.push_back(y);
    return order;
}

// The reader belongs to the caller and must be declared before the returned handle, so that it is
// destroyed after it. The bytes of the file must stay alive just as long.
GifReadHandle openGif(const Bytes& file, Reader& reader, Status& status) {
    reader = Reader{file.data(), file.size(), 0};
    int error = 0;
    GifReadHandle gif(DGifOpen(&reader, Reader::read, &error));
    status = gif ? Ok : error == D_GIF_ERR_NOT_ENOUGH_MEM ? OutOfMemory : GenericError;
    return gif;
}

// The first frame drawn on the logical screen, which is filled with the background first.
void drawFirstFrame(GifFileType* gif, std::optional<int> transparent, Bitmap& canvas) {
    const GifImageDesc& desc = gif->Image;
    // Where the frame doesn't reach, the transparent index shows through if there is one;
    // otherwise the screen's background index is used. The canvas holds one byte per pixel, so
    // memset fills rows with that index.
    const BYTE background = static_cast<BYTE>(transparent.value_or(gif->SBackGroundColor));
    for (UINT y = 0; y < canvas.height(); ++y)
        std::memset(canvas.row(y), background, canvas.width());
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    const UINT left = static_cast<UINT>(desc.Left);
    // Clips the frame at the right edge: on a canvas 100 wide, a frame 20 wide at 90 shows 10
    // pixels. The comparison comes first because the unsigned subtraction would wrap for a frame
    // that starts beyond the edge.
    const UINT visible = left < canvas.width() ? std::min<UINT>(desc.Width, canvas.width() - left) : 0;
    // Lines come out of the decoder in file order, so each is decoded in full even if it falls
    // outside the canvas. The row order only decides where a line lands.
    for (UINT y : rowOrder(static_cast<UINT>(desc.Height), desc.Interlace)) {
        // A frame cut short keeps the rows that arrived.
        if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK)
            return;
        const UINT target = static_cast<UINT>(desc.Top) + y;
        if (target < canvas.height() && visible > 0)
            std::memcpy(canvas.row(target) + left, line.data(), visible);
    }
}

class GifDeferredDecoder final : public DeferredDecoder {
public:
    explicit GifDeferredDecoder(std::shared_ptr<const FileSource> file) : file_(std::move(file)) {}

    Status decodeInto(Bitmap& target) const override {
        // The bytes the header was read from: the probe walked the whole file.
        const std::shared_ptr<const Bytes> bytes = file_->whole();
        Reader reader{};
        Status status = Ok;
        const GifReadHandle gif = openGif(*bytes, reader, status);
        std::optional<int> transparent;
        // A failed open has already set the status; a file that opened but holds no frame leaves
        // it at Ok and needs an error of its own.
        if (!gif || !nextFrame(gif.get(), &transparent))
            return status == Ok ? GenericError : status;
        drawFirstFrame(gif.get(), transparent, target);
        return Ok;
    }

private:
    std::shared_ptr<const FileSource> file_;
};

int writeBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    // No exception may cross giflib; a short write makes it fail the save instead.
    try {
        out->insert(out->end(), data, data + length);
    } catch (...) {
        return 0;
    }
    return length;
}

// Closing also writes the GIF trailer through writeBytes, so the output buffer must still exist
// then.
struct GifWriteCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

struct MapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColorMap = std::unique_ptr<ColorMapObject, MapFree>;

// GIF colour tables hold a power of two entries, and giflib refuses to make a map of another size.
// 5 colours give 8, 200 give 256, and an empty palette gives 2.
int tableSize(std::size_t colours) {
    int size = 2;
    while (static_cast<std::size_t>(size) < colours)
        size *= 2;
    return size;
}

// The image as 8-bit indices and a colour table; colour images are quantised by giflib.
bool indexImage(const Bitmap& image, std::vector<GifByteType>& indices, ColorMap& map) {
    const UINT width = image.width();
    const UINT height = image.height();
    indices.resize(std::size_t{width} * height);
    const PixelConverter converter(image.format(), image.palette());
    if (IsIndexedPixelFormat(image.format())) {
        for (UINT y = 0; y < height; ++y)
            converter.convert(image.row(y), 0, width, PixelFormat8bppIndexed,
                              &indices[std::size_t{y} * width]);
        // Entries beyond the palette stay zero, which is black; they only fill the table up to its
        // size.
        std::vector<GifColorType> colours(tableSize(image.palette().size()));
        for (std::size_t i = 0; i < image.palette().size() && i < colours.size(); ++i) {
            const ARGB c = image.palette()[i];
            colours[i] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                          static_cast<GifByteType>(c)};
        }
        map.reset(GifMakeMapObject(static_cast<int>(colours.size()), colours.data()));
        return map != nullptr;
    }
    // The quantiser takes each colour channel as a separate plane, so the BGRA rows are split up
    // first.
    std::vector<GifByteType> red(indices.size()), green(indices.size()), blue(indices.size());
    std::vector<BYTE> bgra(std::size_t{width} * 4);
    for (UINT y = 0; y < height; ++y) {
        converter.toBgra(image.row(y), 0, width, bgra.data());
        for (UINT x = 0; x < width; ++x) {
            const std::size_t at = std::size_t{y} * width + x;
            blue[at] = bgra[4 * x];
            green[at] = bgra[4 * x + 1];
            red[at] = bgra[4 * x + 2];
        }
    }
    // In: the most colours allowed; out: the number used. The map is still built from all 256
    // entries, which keeps its size a power of two.
    int size = 256;
    std::vector<GifColorType> colours(256);
    if (GifQuantizeBuffer(width, height, &size, red.data(), green.data(), blue.data(), indices.data(),
                          colours.data()) != GIF_OK)
        return false;
    map.reset(GifMakeMapObject(256, colours.data()));
    return map != nullptr;
}

// Only a fully transparent entry counts, and the first one wins, since GIF can name just one. The
// index must fit a byte, hence the limit of 256.
std::optional<int> transparentEntry(const Bitmap& image) {
    if (!IsIndexedPixelFormat(image.format()))
        return std::nullopt;
    const auto& palette = image.palette();
    for (std::size_t i = 0; i < palette.size() && i < 256; ++i)
        if ((palette[i] >> 24) == 0)
            return static_cast<int>(i);
    return std::nullopt;
}

} // namespace

bool GifCodec::matches(std::span<const BYTE> head) {
    return head.size() >= 6 &&
           (std::memcmp(head.data(), "GIF87a", 6) == 0 || std::memcmp(head.data(), "GIF89a", 6) == 0);
}

Status GifCodec::probe(std::shared_ptr<const FileSource> file, std::unique_ptr<Bitmap>& out) {
    // Counting the frames walks the whole file, though without decoding any of them.
    const std::shared_ptr<const Bytes> bytes = file->whole();
    Reader reader{};
    Status status = Ok;
    const GifReadHandle gif = openGif(*bytes, reader, status);
    if (!gif)
        return status;
    // A screen of 0 by 0 is let through and takes the first frame's size below. If just one side
    // is zero, the limits refuse it.
    if (gif->SWidth < 0 || gif->SHeight < 0 ||
        ((gif->SWidth > 0 || gif->SHeight > 0) && !ImageLimits::acceptable(gif->SWidth, gif->SHeight)))
        return InvalidParameter;
    std::optional<int> transparent;
    if (!nextFrame(gif.get(), &transparent))
        return GenericError;
    const GifImageDesc& desc = gif->Image;
    if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0)
        return GenericError;
    const UINT screenWidth = gif->SWidth > 0 ? gif->SWidth : desc.Width;
    const UINT screenHeight = gif->SHeight > 0 ? gif->SHeight : desc.Height;
    std::unique_ptr<Bitmap> image;
    // The source moves into the decoder here, but `bytes` still holds the contents that giflib
    // goes on reading while the frames are counted.
    status = Bitmap::deferred(screenWidth, screenHeight, PixelFormat8bppIndexed,
                              std::make_shared<GifDeferredDecoder>(std::move(file)), image);
    if (status != Ok)
        return status;
    // A frame's own table takes precedence over the screen's. This must come before the count,
    // which overwrites the descriptor that `desc` refers to.
    image->setPalette(paletteOf(desc.ColorMap ? desc.ColorMap : gif->SColorMap, transparent));
    image->setFrames(FrameDimensionTime, 1 + countFurtherFrames(gif.get()));
    out = std::move(image);
    return Ok;
}

Status GifCodec::encode(Bitmap& image, const EncoderOptions&, Bytes& out) {
    // GIF stores the sides in 16 bits.
    if (image.width() > 65535 || image.height() > 65535)
        return InvalidParameter;
    std::vector<GifByteType> indices;
    ColorMap map;
    if (!indexImage(image, indices, map))
        return OutOfMemory;
    Bytes encoded;
    int error = 0;
    std::unique_ptr<GifFileType, GifWriteCloser> gif(EGifOpen(&encoded, writeBytes, &error));
    if (!gif)
        return OutOfMemory;
    // Transparency needs an extension that exists only in GIF89a.
    EGifSetGifVersion(gif.get(), true);
    bool ok = EGifPutScreenDesc(gif.get(), image.width(), image.height(), 8, 0, map.get()) == GIF_OK;
    if (const auto transparent = transparentEntry(image); ok && transparent) {
        // Flags with the transparency bit set, a delay of zero in two bytes, then the index. The
        // extension applies to the image that follows, so it is written before the image
        // descriptor.
        const GifByteType control[4] = {1, 0, 0, static_cast<GifByteType>(*transparent)};
        ok = EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif.get(), 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    for (UINT y = 0; ok && y < image.height(); ++y)
        ok = EGifPutLine(gif.get(), &indices[std::size_t{y} * image.width()], image.width()) == GIF_OK;
    // Closes the file now, not at the end of the scope, so the trailer is in `encoded` before it
    // is moved out.
    gif.reset();
    if (!ok)
        return GenericError;
    out = std::move(encoded);
    return Ok;
}

} // namespace orl::gdiplus
