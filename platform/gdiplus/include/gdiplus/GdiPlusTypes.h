// Value types, statuses, pixel formats, GUIDs and structures of the imaging API, with the values and
// layouts that GDI+ publishes, so that code written against GDI+ reads the same here.
#pragma once

#include <classlib/WinTypes.h>

namespace Gdiplus {

using REAL = float;
using ARGB = DWORD;
using PixelFormat = INT;

// Ok is zero and every failure is non-zero. The numbers are part of the published interface, so
// existing ones must not be renumbered.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
    ProfileNotFound = 21,
};
using GpStatus = Status;

// Pixel format: index in bits 0-7, bits per pixel in bits 8-15, flags above.
inline constexpr PixelFormat PixelFormatIndexed = 0x00010000;
inline constexpr PixelFormat PixelFormatGDI = 0x00020000;
inline constexpr PixelFormat PixelFormatAlpha = 0x00040000;
// Colour channels already multiplied by alpha. The formats below that set this flag set
// PixelFormatAlpha as well.
inline constexpr PixelFormat PixelFormatPAlpha = 0x00080000;
// Set below on the formats with 16 bits per channel.
inline constexpr PixelFormat PixelFormatExtended = 0x00100000;
inline constexpr PixelFormat PixelFormatCanonical = 0x00200000;
inline constexpr PixelFormat PixelFormatUndefined = 0;
// Same value as PixelFormatUndefined, so the two cannot be told apart once stored.
inline constexpr PixelFormat PixelFormatDontCare = 0;
// Reads as flags 0x00030000 (indexed and GDI), 0x01 bit per pixel, index 1.
inline constexpr PixelFormat PixelFormat1bppIndexed = 0x00030101;
inline constexpr PixelFormat PixelFormat4bppIndexed = 0x00030402;
inline constexpr PixelFormat PixelFormat8bppIndexed = 0x00030803;
inline constexpr PixelFormat PixelFormat16bppGrayScale = 0x00101004;
inline constexpr PixelFormat PixelFormat16bppRGB555 = 0x00021005;
inline constexpr PixelFormat PixelFormat16bppRGB565 = 0x00021006;
inline constexpr PixelFormat PixelFormat16bppARGB1555 = 0x00061007;
inline constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
inline constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
// Reads as flags 0x00260000 (canonical, alpha and GDI), 0x20 = 32 bits per pixel, index 10.
inline constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
inline constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;
inline constexpr PixelFormat PixelFormat48bppRGB = 0x0010300C;
inline constexpr PixelFormat PixelFormat64bppARGB = 0x0034400D;
inline constexpr PixelFormat PixelFormat64bppPARGB = 0x001C400E;
// Carries no flags at all, so both the indexed and the alpha test below return false for it.
inline constexpr PixelFormat PixelFormat32bppCMYK = 0x0000200F;
// One past the highest index in use, 15 for CMYK; a count, not a format.
inline constexpr PixelFormat PixelFormatMax = 16;

// Bits, not bytes, per pixel, taken from bits 8-15. PixelFormat24bppRGB is 0x00021808: shifted
// right by 8 it is 0x218, and the mask leaves 0x18 = 24. PixelFormatUndefined gives 0, so check
// for it before dividing by the result.
constexpr UINT GetPixelFormatSize(PixelFormat format) {
    return (format >> 8) & 0xFF;
}
constexpr bool IsIndexedPixelFormat(PixelFormat format) {
    return (format & PixelFormatIndexed) != 0;
}
// True for premultiplied formats too; test PixelFormatPAlpha to tell them from straight alpha.
constexpr bool IsAlphaPixelFormat(PixelFormat format) {
    return (format & PixelFormatAlpha) != 0;
}

// Bits to be combined. With ImageLockModeUserInputBuf the caller fills in Scan0 and Stride of the
// BitmapData before the lock, and the pixels go to that buffer.
enum ImageLockMode {
    ImageLockModeRead = 0x0001,
    ImageLockModeWrite = 0x0002,
    ImageLockModeUserInputBuf = 0x0004,
};

enum PaletteFlags {
    PaletteFlagsHasAlpha = 0x0001,
    PaletteFlagsGrayScale = 0x0002,
    PaletteFlagsHalftone = 0x0004,
};

// Origin and extent, not two corners: the right edge is X + Width, which lies just outside the
// rectangle.
struct Rect {
    INT X;
    INT Y;
    INT Width;
    INT Height;
};
using GpRect = Rect;

// Describes locked pixels: row y starts at Scan0 + y * Stride, with Width and Height in pixels and
// Stride in bytes. The same structure goes back to the unlock call.
struct BitmapData {
    UINT Width;
    UINT Height;
    // Signed, since GDI+ uses a negative stride for bottom-up rows. Widen it before multiplying by
    // a row number, or a large image can overflow.
    INT Stride;
    // The type is qualified because the member has the same name and hides it inside the
    // structure.
    Gdiplus::PixelFormat PixelFormat;
    void* Scan0;
    UINT_PTR Reserved;
};

// Entries holds Count colours; the structure is allocated with room for all of them.
struct ColorPalette {
    UINT Flags;
    // One entry is already inside the structure, so a palette of 256 colours needs
    // sizeof(ColorPalette) + 255 * sizeof(ARGB) bytes.
    UINT Count;
    ARGB Entries[1];
};

// Describes one codec. Clsid selects the encoder when saving, while FormatID names the file
// format; the two are not interchangeable.
struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    // SigPattern and SigMask each point to SigCount signatures of SigSize bytes, laid end to end.
    // A header byte is masked before it is compared with the pattern.
    const BYTE* SigPattern;
    const BYTE* SigMask;
};

enum ImageCodecFlags {
    ImageCodecFlagsEncoder = 0x00000001,
    ImageCodecFlagsDecoder = 0x00000002,
    ImageCodecFlagsSupportBitmap = 0x00000004,
    ImageCodecFlagsSupportVector = 0x00000008,
    ImageCodecFlagsSeekableEncode = 0x00000010,
    ImageCodecFlagsBlockingDecode = 0x00000020,
    ImageCodecFlagsBuiltin = 0x00010000,
    ImageCodecFlagsSystem = 0x00020000,
    ImageCodecFlagsUser = 0x00040000,
};

// Tells how EncoderParameter::Value is to be read, so it must match what the pointer really points
// to.
enum EncoderParameterValueType {
    EncoderParameterValueTypeByte = 1,
    EncoderParameterValueTypeASCII = 2,
    EncoderParameterValueTypeShort = 3,
    EncoderParameterValueTypeLong = 4,
    EncoderParameterValueTypeRational = 5,
    EncoderParameterValueTypeLongRange = 6,
    EncoderParameterValueTypeUndefined = 7,
    EncoderParameterValueTypeRationalRange = 8,
    EncoderParameterValueTypePointer = 9,
};

// Values that a parameter of type Long points to; which of them make sense depends on the
// parameter's GUID. EncoderCompression, for instance, takes the Compression entries.
enum EncoderValue {
    EncoderValueColorTypeCMYK = 0,
    EncoderValueColorTypeYCCK = 1,
    EncoderValueCompressionLZW = 2,
    EncoderValueCompressionCCITT3 = 3,
    EncoderValueCompressionCCITT4 = 4,
    EncoderValueCompressionRle = 5,
    EncoderValueCompressionNone = 6,
    EncoderValueScanMethodInterlaced = 7,
    EncoderValueScanMethodNonInterlaced = 8,
    EncoderValueVersionGif87 = 9,
    EncoderValueVersionGif89 = 10,
    EncoderValueRenderProgressive = 11,
    EncoderValueRenderNonProgressive = 12,
    EncoderValueTransformRotate90 = 13,
    EncoderValueTransformRotate180 = 14,
    EncoderValueTransformRotate270 = 15,
    EncoderValueTransformFlipHorizontal = 16,
    EncoderValueTransformFlipVertical = 17,
    // This and the next two go with EncoderSaveFlag, which steers saving several frames into one
    // file.
    EncoderValueMultiFrame = 18,
    EncoderValueLastFrame = 19,
    EncoderValueFlush = 20,
    EncoderValueFrameDimensionTime = 21,
    EncoderValueFrameDimensionResolution = 22,
    EncoderValueFrameDimensionPage = 23,
    EncoderValueColorTypeGray = 24,
    EncoderValueColorTypeRGB = 25,
};

// Value is a bare pointer that the structure does not own, so the caller keeps its target alive
// through the save. NumberOfValues counts elements, not bytes: a single ULONG quality is 1.
struct EncoderParameter {
    GUID Guid;
    ULONG NumberOfValues;
    ULONG Type;
    void* Value;
};

// Parameter holds Count entries; the structure is allocated with room for all of them.
struct EncoderParameters {
    // One parameter fits in the structure as declared, so a local variable is enough for it; more
    // need extra room behind it.
    UINT Count;
    EncoderParameter Parameter[1];
};

// Encoder parameter categories.
inline constexpr GUID EncoderCompression = {
    0xe09d739d, 0xccd4, 0x44ee, {0x8e, 0xba, 0x3f, 0xbf, 0x8b, 0xe4, 0xfc, 0x58}};
inline constexpr GUID EncoderColorDepth = {
    0x66087055, 0xad66, 0x4c7c, {0x9a, 0x18, 0x38, 0xa2, 0x31, 0x0b, 0x83, 0x37}};
inline constexpr GUID EncoderScanMethod = {
    0x3a4e2661, 0x3109, 0x4e56, {0x85, 0x36, 0x42, 0xc1, 0x56, 0xe7, 0xdc, 0xfa}};
inline constexpr GUID EncoderVersion = {
    0x24d18c76, 0x814a, 0x41a4, {0xbf, 0x53, 0x1c, 0x21, 0x9c, 0xcc, 0xf7, 0x97}};
inline constexpr GUID EncoderRenderMethod = {
    0x6d42c53a, 0x229a, 0x4825, {0x8b, 0xb7, 0x5c, 0x99, 0xe2, 0xb9, 0xa8, 0xb8}};
inline constexpr GUID EncoderQuality = {
    0x1d5be4b5, 0xfa4a, 0x452d, {0x9c, 0xdd, 0x5d, 0xb3, 0x51, 0x05, 0xe7, 0xeb}};
inline constexpr GUID EncoderTransformation = {
    0x8d0eb2d1, 0xa58e, 0x4ea8, {0xaa, 0x14, 0x10, 0x80, 0x74, 0xb7, 0xb6, 0xf9}};
inline constexpr GUID EncoderLuminanceTable = {
    0xedb33bce, 0x0266, 0x4a77, {0xb9, 0x04, 0x27, 0x21, 0x60, 0x99, 0xe7, 0x17}};
inline constexpr GUID EncoderChrominanceTable = {
    0xf2e455dc, 0x09b3, 0x4316, {0x82, 0x60, 0x67, 0x6a, 0xda, 0x32, 0x48, 0x1c}};
inline constexpr GUID EncoderSaveFlag = {
    0x292266fc, 0xac40, 0x47bf, {0x8c, 0xfc, 0xa8, 0x5b, 0x89, 0xa6, 0x55, 0xde}};

// Frame dimensions.
inline constexpr GUID FrameDimensionTime = {
    0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};
inline constexpr GUID FrameDimensionResolution = {
    0x84236f7b, 0x3bd3, 0x428f, {0x8d, 0xab, 0x4e, 0xa1, 0x43, 0x9c, 0xa3, 0x15}};
inline constexpr GUID FrameDimensionPage = {
    0x7462dc86, 0x6180, 0x4c7e, {0x8e, 0x3f, 0xee, 0x73, 0x33, 0xa7, 0xa4, 0x83}};

// File formats (ImageCodecInfo::FormatID).
inline constexpr GUID ImageFormatUndefined = {
    0xb96b3ca9, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
// In GDI+, the format of a bitmap built in memory rather than read from a file.
inline constexpr GUID ImageFormatMemoryBMP = {
    0xb96b3caa, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr GUID ImageFormatBMP = {
    0xb96b3cab, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr GUID ImageFormatJPEG = {
    0xb96b3cae, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr GUID ImageFormatPNG = {
    0xb96b3caf, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr GUID ImageFormatGIF = {
    0xb96b3cb0, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr GUID ImageFormatTIFF = {
    0xb96b3cb1, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

using DebugEventProc = void (*)(INT level, char* message);
using NotificationHookProc = Status (*)(ULONG_PTR* token);
using NotificationUnhookProc = void (*)(ULONG_PTR token);
using GetThumbnailImageAbort = BOOL (*)(void* callbackData);

// Callers fill this by position, as in {1, nullptr, FALSE, FALSE}, so the order of the members
// must stay.
struct GdiplusStartupInput {
    std::uint32_t GdiplusVersion;
    DebugEventProc DebugEventCallback;
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;
};

// In GDI+, the hooks matter only when SuppressBackgroundThread is set; the caller then runs them
// itself.
struct GdiplusStartupOutput {
    NotificationHookProc NotificationHook;
    NotificationUnhookProc NotificationUnhook;
};

// Opaque handles: every image this library hands out is a bitmap.
class GpImage {
protected:
    // Protected, so client code cannot create a handle itself and has to get one from the flat
    // functions. There is no virtual destructor: release a handle with GdipDisposeImage, not
    // delete.
    GpImage() = default;
};
// Deriving from GpImage lets a bitmap go to the image functions without a cast; the other
// direction, such as locking a thumbnail, needs a static_cast.
class GpBitmap : public GpImage {
protected:
    GpBitmap() = default;
};

} // namespace Gdiplus
