// The exported flat functions: argument checks, the start-up check, and the C boundary where no
// exception may pass.
#include <gdiplus/GdiPlusFlat.h>

#include "Bitmap.h"
#include "CodecRegistry.h"
#include "EncoderOptions.h"
#include "FileSource.h"
#include "GdiBitmapImport.h"
#include "PaletteTraits.h"
#include "StartupRegistry.h"
#include "SystemError.h"
#include "Thumbnail.h"

#include <base/DurableFile.h>
#include <base/Utf8Text.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <new>
#include <optional>

using namespace Gdiplus;
using orl::gdiplus::Bitmap;

namespace {

// Wraps the body of the image and encoder functions below. Failed allocations become OutOfMemory
// and other exceptions GenericError, so a body may use throwing code freely. The start-up check
// comes first, so before start-up even bad arguments yield GdiplusNotInitialized.
template <class Body> Status guarded(Body&& body) {
    if (!orl::gdiplus::StartupRegistry::active())
        return GdiplusNotInitialized;
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    } catch (...) {
        return GenericError;
    }
}

// File names arrive as UTF-16; nothing for a null name or one that is not well-formed.
std::optional<std::string> utf8Path(const WCHAR* name) {
    if (!name)
        return std::nullopt;
    return orl::Utf8Text::FromUtf16(name);
}

// A save replaces the file it names, whole or not at all, and is on disk once it reports Ok.
Status saveWhole(const std::string& path, const orl::gdiplus::Bytes& bytes) {
    // An empty name or one ending in a slash names no file, so it is refused before the disk is
    // touched.
    if (path.empty() || path.back() == '/')
        return InvalidParameter;
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // errno must be read straight after the failed save; a call placed in between could overwrite
    // the reason.
    if (!orl::DurableFile::Save(path, content, orl::PutMode::Replace))
        return orl::gdiplus::SystemError::toStatus(errno);
    return Ok;
}

// Does no work beyond clearing the token; unhookNotification accordingly has nothing to undo.
Status hookNotification(ULONG_PTR* token) {
    if (token)
        *token = 0;
    return Ok;
}
void unhookNotification(ULONG_PTR) {}

// A null or malformed name gives InvalidParameter, while a file that cannot be opened gives the
// status FileSource::open chose. The source is moved into the probe, so this function keeps no
// hold on the file.
Status loadFile(const WCHAR* filename, std::unique_ptr<Bitmap>& out) {
    const auto path = utf8Path(filename);
    if (!path)
        return InvalidParameter;
    std::shared_ptr<const orl::gdiplus::FileSource> file;
    const Status status = orl::gdiplus::FileSource::open(*path, file);
    if (status != Ok)
        return status;
    return orl::gdiplus::CodecRegistry::probe(std::move(file), out);
}

// Passes ownership to the C caller: release gives up the pointer, and GdipDisposeImage later
// deletes it. On failure the caller's handle is set to null, so it never keeps a stale value.
template <class Handle> Status handOut(Status status, std::unique_ptr<Bitmap>& made, Handle** out) {
    *out = status == Ok ? made.release() : nullptr;
    return status;
}

// Size in bytes of a ColorPalette with this many entries. The structure itself declares one entry,
// so an empty palette still counts one: 8 + 4 = 12 bytes, against 8 + 256 * 4 = 1032 for a full
// one.
UINT paletteBytes(std::size_t count) {
    return static_cast<UINT>(offsetof(ColorPalette, Entries) +
                             std::max<std::size_t>(count, 1) * sizeof(ARGB));
}

// The two flags are independent, so a grey palette with transparent entries gets both.
UINT paletteFlags(const std::vector<ARGB>& palette) {
    if (palette.empty())
        return 0;
    UINT flags = 0;
    if (orl::gdiplus::PaletteTraits::allGrey(palette))
        flags |= PaletteFlagsGrayScale;
    if (orl::gdiplus::PaletteTraits::hasAlpha(palette))
        flags |= PaletteFlagsHasAlpha;
    return flags;
}

// The comparison alone turns away zero, negative values and NaN; isfinite is needed for infinity.
bool validResolution(REAL dpi) {
    return std::isfinite(dpi) && dpi > 0;
}

// GDI+ picks a size of its own when asked for a thumbnail of size zero.
constexpr UINT kDefaultThumbnailSide = 120;

} // namespace

namespace Gdiplus {

extern "C" {

// Does not go through guarded, which would refuse the call that makes the library active.
// Arguments are checked before anything is written, so a refused call leaves both token and output
// untouched.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
    if (!token || !input)
        return InvalidParameter;
    if (input->GdiplusVersion != 1 && input->GdiplusVersion != 2)
        return UnsupportedGdiplusVersion;
    // A caller that suppresses the background thread has to receive the hook functions, and output
    // is the only way to hand them over.
    if (input->SuppressBackgroundThread && !output)
        return InvalidParameter;
    // The hooks are filled in whenever there is an output, whether or not the thread was
    // suppressed.
    if (output) {
        output->NotificationHook = hookNotification;
        output->NotificationUnhook = unhookNotification;
    }
    return orl::gdiplus::StartupRegistry::start(*token);
}

// Also bypasses guarded, since there is no status to return; the token is the one GdiplusStartup
// filled in.
void GdiplusShutdown(ULONG_PTR token) {
    orl::gdiplus::StartupRegistry::shutdown(token);
}

GpStatus GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap) {
    return guarded([&] {
        if (!filename || !bitmap)
            return InvalidParameter;
        std::unique_ptr<Bitmap> made;
        // made is passed by reference, so handOut sees the loaded bitmap whichever argument is
        // evaluated first. The other creating functions rely on this too.
        return handOut(loadFile(filename, made), made, bitmap);
    });
}

// Takes the same path as GdipCreateBitmapFromFile; only the handle type differs.
GpStatus GdipLoadImageFromFile(const WCHAR* filename, GpImage** image) {
    return guarded([&] {
        if (!filename || !image)
            return InvalidParameter;
        std::unique_ptr<Bitmap> made;
        return handOut(loadFile(filename, made), made, image);
    });
}

GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                   GpBitmap** bitmap) {
    return guarded([&] {
        if (!bitmap || width <= 0 || height <= 0)
            return InvalidParameter;
        std::unique_ptr<Bitmap> made;
        // With scan0 the bitmap is built over the caller's pixels and stride matters; without it a
        // new one is created and stride is ignored.
        const Status status = scan0 ? Bitmap::wrap(width, height, stride, format, scan0, made)
                                    : Bitmap::create(width, height, format, made);
        return handOut(status, made, bitmap);
    });
}

// The palette matters only for device bitmaps of 2 to 8 bits, which the class library does not make.
GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE, GpBitmap** bitmap) {
    return guarded([&] {
        if (!hbm || !bitmap)
            return InvalidParameter;
        std::unique_ptr<Bitmap> made;
        return handOut(orl::gdiplus::GdiBitmapImport::import(hbm, made), made, bitmap);
    });
}

// Ends the ownership that handOut gave the caller, so the handle must not be used again. Dispose
// images while the library is still active: after that guarded returns before the delete.
GpStatus GdipDisposeImage(GpImage* image) {
    return guarded([&] {
        if (!image)
            return InvalidParameter;
        delete &Bitmap::of(image);
        return Ok;
    });
}

// The clone is a handle of its own and needs its own GdipDisposeImage.
GpStatus GdipCloneImage(GpImage* image, GpImage** cloneImage) {
    return guarded([&] {
        if (!image || !cloneImage)
            return InvalidParameter;
        std::unique_ptr<Bitmap> made;
        return handOut(Bitmap::of(image).clone(made), made, cloneImage);
    });
}

// Like the size and resolution getters, this does not ask for decoding; only a save calls
// ensureDecoded here.
GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
    return guarded([&] {
        if (!image || !format)
            return InvalidParameter;
        *format = Bitmap::of(image).format();
        return Ok;
    });
}

GpStatus GdipGetImageWidth(GpImage* image, UINT* width) {
    return guarded([&] {
        if (!image || !width)
            return InvalidParameter;
        *width = Bitmap::of(image).width();
        return Ok;
    });
}

GpStatus GdipGetImageHeight(GpImage* image, UINT* height) {
    return guarded([&] {
        if (!image || !height)
            return InvalidParameter;
        *height = Bitmap::of(image).height();
        return Ok;
    });
}

GpStatus GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution) {
    return guarded([&] {
        if (!image || !resolution)
            return InvalidParameter;
        *resolution = Bitmap::of(image).dpiX();
        return Ok;
    });
}

GpStatus GdipGetImageVerticalResolution(GpImage* image, REAL* resolution) {
    return guarded([&] {
        if (!image || !resolution)
            return InvalidParameter;
        *resolution = Bitmap::of(image).dpiY();
        return Ok;
    });
}

GpStatus GdipBitmapSetResolution(GpBitmap* bitmap, REAL xdpi, REAL ydpi) {
    return guarded([&] {
        // Both values are checked before either is stored, so a bad ydpi leaves the old resolution
        // whole.
        if (!bitmap || !validResolution(xdpi) || !validResolution(ydpi))
            return InvalidParameter;
        Bitmap::of(bitmap).setResolution(xdpi, ydpi);
        return Ok;
    });
}

GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                            BitmapData* lockedBitmapData) {
    return guarded([&] {
        if (!bitmap || !lockedBitmapData)
            return InvalidParameter;
        // rect goes through unchecked, null included; the rules for it, the flags and the format
        // belong to Bitmap::lock.
        return Bitmap::of(bitmap).lock(rect, flags, format, *lockedBitmapData);
    });
}

// Takes the same BitmapData that GdipBitmapLockBits filled in. Until the lock is released,
// GdipSaveImageToFile answers WrongState.
GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedBitmapData) {
    return guarded([&] {
        if (!bitmap || !lockedBitmapData)
            return InvalidParameter;
        return Bitmap::of(bitmap).unlock(*lockedBitmapData);
    });
}

// Reports bytes, not entries: a two-colour palette gives 8 + 2 * 4 = 16. GdipGetImagePalette
// accepts this size or a larger one.
GpStatus GdipGetImagePaletteSize(GpImage* image, INT* size) {
    return guarded([&] {
        if (!image || !size)
            return InvalidParameter;
        *size = static_cast<INT>(paletteBytes(Bitmap::of(image).palette().size()));
        return Ok;
    });
}

GpStatus GdipGetImagePalette(GpImage* image, ColorPalette* palette, INT size) {
    return guarded([&] {
        if (!image || !palette)
            return InvalidParameter;
        const auto& entries = Bitmap::of(image).palette();
        // The sign is tested before the cast, because a negative size would turn into a huge
        // unsigned one and pass.
        if (size < 0 || static_cast<UINT>(size) < paletteBytes(entries.size()))
            return InvalidParameter;
        palette->Flags = paletteFlags(entries);
        palette->Count = static_cast<UINT>(entries.size());
        // Entries is declared with one element but the copy may run past it; the size check above
        // guarantees the room.
        std::copy(entries.begin(), entries.end(), palette->Entries);
        return Ok;
    });
}

GpStatus GdipSetImagePalette(GpImage* image, const ColorPalette* palette) {
    return guarded([&] {
        // At most 256 entries, as many as an 8-bit index can address. The count is checked before
        // the entries are read.
        if (!image || !palette || palette->Count == 0 || palette->Count > 256)
            return InvalidParameter;
        // The entries are copied into a vector, so the caller may free its palette afterwards.
        Bitmap::of(image).setPalette(std::vector<ARGB>(palette->Entries, palette->Entries + palette->Count));
        return Ok;
    });
}

// Call this first, allocate size bytes, then pass both numbers unchanged to GdipGetImageEncoders,
// which rejects other values.
GpStatus GdipGetImageEncodersSize(UINT* numEncoders, UINT* size) {
    return guarded([&] {
        if (!numEncoders || !size)
            return InvalidParameter;
        *numEncoders = static_cast<UINT>(orl::gdiplus::CodecRegistry::entries().size());
        *size = orl::gdiplus::CodecRegistry::encoderBlockSize();
        return Ok;
    });
}

// Has no argument checks of its own, because fillEncoders rejects a null pointer as well as a
// wrong count or size.
GpStatus GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
    return guarded([&] { return orl::gdiplus::CodecRegistry::fillEncoders(numEncoders, size, encoders); });
}

GpStatus GdipSaveImageToFile(GpImage* image, const WCHAR* filename, const CLSID* clsidEncoder,
                             const EncoderParameters* encoderParams) {
    return guarded([&] {
        if (!image || !filename || !clsidEncoder)
            return InvalidParameter;
        const auto* codec = orl::gdiplus::CodecRegistry::byClsid(*clsidEncoder);
        const auto path = utf8Path(filename);
        if (!codec || !path)
            return InvalidParameter;
        orl::gdiplus::EncoderOptions options;
        // From here each step runs only while status is Ok, and writing comes last. A bad option,
        // a failed decode or a failed encode therefore leaves an existing file as it was.
        Status status = orl::gdiplus::EncoderOptions::parse(encoderParams, options);
        Bitmap& bitmap = Bitmap::of(image);
        // A locked bitmap is refused before any decoding or encoding starts.
        if (status == Ok && bitmap.locked())
            status = WrongState;
        // Pixels of a loaded image may still be undecoded. They have to be read before saveWhole,
        // which may replace the very file they come from.
        if (status == Ok)
            status = bitmap.ensureDecoded();
        orl::gdiplus::Bytes encoded;
        if (status == Ok)
            status = codec->encode(bitmap, options, encoded);
        if (status == Ok)
            status = saveWhole(*path, encoded);
        return status;
    });
}

GpStatus GdipGetImageThumbnail(GpImage* image, UINT thumbWidth, UINT thumbHeight, GpImage** thumbImage,
                               GetThumbnailImageAbort callback, void* callbackData) {
    return guarded([&] {
        if (!image || !thumbImage)
            return InvalidParameter;
        // The callback is asked once, before the work starts, and a true answer stops the call.
        // This return bypasses handOut, so thumbImage keeps its old value.
        if (callback && callback(callbackData))
            return Aborted;
        std::unique_ptr<Bitmap> made;
        const Status status =
            orl::gdiplus::Thumbnail::make(Bitmap::of(image), thumbWidth ? thumbWidth : kDefaultThumbnailSide,
                                          thumbHeight ? thumbHeight : kDefaultThumbnailSide, made);
        return handOut(status, made, thumbImage);
    });
}

// An image has exactly one frame dimension here, which is why GdipImageGetFrameDimensionsList
// insists on a count of 1.
GpStatus GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count) {
    return guarded([&] {
        if (!image || !count)
            return InvalidParameter;
        *count = 1;
        return Ok;
    });
}

GpStatus GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensionIDs, UINT count) {
    return guarded([&] {
        if (!image || !dimensionIDs || count != 1)
            return InvalidParameter;
        // This is the id to pass to GdipImageGetFrameCount.
        dimensionIDs[0] = Bitmap::of(image).frameDimension();
        return Ok;
    });
}

GpStatus GdipImageGetFrameCount(GpImage* image, const GUID* dimensionID, UINT* count) {
    return guarded([&] {
        if (!image || !dimensionID || !count)
            return InvalidParameter;
        const Bitmap& bitmap = Bitmap::of(image);
        // Only the image's own dimension is accepted; a different one is an error, not a count of
        // zero.
        if (!(*dimensionID == bitmap.frameDimension()))
            return InvalidParameter;
        *count = bitmap.frameCount();
        return Ok;
    });
}

} // extern "C"

} // namespace Gdiplus
