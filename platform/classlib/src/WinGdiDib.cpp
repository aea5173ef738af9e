// Device-independent bitmaps drawn onto and read from device contexts.
#include "OrlDcDrawing.h"
#include "OrlDib.h"
#include "OrlFailure.h"
#include "OrlGdiTable.h"
#include "OrlStretcher.h"

#include <classlib/Win32Api.h>
#include <classlib/WinGdi.h>

#include <cstring>

namespace {

// A bottom-up DIB counts its source y from the bottom row, as GDI does.
int topOfSource(const OrlDib& dib, int ySrc, int height) {
    // In a bottom-up bitmap 100 rows high, ySrc 10 with height 20 gives 100 - 10 - 20 = 70, so
    // rows 70 to 89 from the top are read.
    return dib.TopDown() ? ySrc : dib.Height() - ySrc - height;
}

void writeRow(const QImage& image, int y, int bitCount, BYTE* out) {
    // The cast needs an image with 32 bits per pixel.
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
        const QRgb p = row[x];
        // Bits are only set here and not cleared, so the caller has to zero the row first. Pixel
        // 10 goes to byte 1 with mask 0x80 >> 2, which is 0x20.
        if (bitCount == 1) {
            // Index 1 (white) for light pixels, as a monochrome bitmap stores them.
            if (qGray(p) >= 128)
                out[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        } else {
            // Bytes go out as blue, green, red; at 32 bits a zero byte follows.
            BYTE* pixel = out + x * (bitCount / 8);
            pixel[0] = static_cast<BYTE>(qBlue(p));
            pixel[1] = static_cast<BYTE>(qGreen(p));
            pixel[2] = static_cast<BYTE>(qRed(p));
            if (bitCount == 32)
                pixel[3] = 0;
        }
    }
}

// A colour page averaged down is read in place; every other stretch unpacks the rows it reads.
QImage stretched(const OrlDib& dib, const void* bits, QRect from, QSize size, int mode) {
    const bool colour = dib.BitCount() == 24 || dib.BitCount() == 32;
    // Reading in place does no bounds check per pixel, so the source rectangle must lie wholly
    // inside the bitmap. Pixels of one bit have no byte address and take the other path.
    if (mode == HALFTONE && colour && QRect(0, 0, dib.Width(), dib.Height()).contains(from)) {
        const int bytesPerPixel = dib.BitCount() / 8;
        return OrlStretcher::Average(
            from.size(), bytesPerPixel,
            [&](int row) { return dib.RowBytes(bits, from.top() + row) + from.left() * bytesPerPixel; },
            size);
    }
    return OrlStretcher::Stretch(
        from.size(),
        [&](int row, QRgb* out) { dib.ExtractRow(bits, from, 0, dib.Height(), qRgb(0, 0, 0), row, out); },
        size, mode);
}

} // namespace

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                  int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                  DWORD rop) {
    HDC__* dc = gdiTable().FindDC(hdc);
    if (!dc)
        return orl::fail(ERROR_INVALID_HANDLE, 0);
    std::optional<OrlDib> dib = OrlDib::FromHeader(lpbmi);
    if (!dib || !lpBits || iUsage != DIB_RGB_COLORS || DestWidth == 0 || DestHeight == 0 || SrcWidth == 0 ||
        SrcHeight == 0)
        return orl::fail(ERROR_INVALID_PARAMETER, 0);
    // Negative extents are legal and mean a flipped direction. The rectangles are made positive
    // here, and the flip is applied to the finished pixels.
    const QRect to = QRect(QPoint(xDest, yDest), QSize(DestWidth, DestHeight)).normalized();
    // The top is set in a second step, because topOfSource needs the positive height.
    QRect from = QRect(QPoint(xSrc, 0), QSize(SrcWidth, SrcHeight)).normalized();
    from.moveTop(topOfSource(*dib, ySrc, from.height()));
    // Mirrored only when exactly one of the two extents is negative: widths of -10 and -20 cancel
    // out, -10 and 20 flip the picture.
    QImage pixels = stretched(*dib, lpBits, from, to.size(), dc->stretchMode)
                        .mirrored((DestWidth < 0) != (SrcWidth < 0), (DestHeight < 0) != (SrcHeight < 0));
    if (pixels.isNull())
        return orl::fail(ERROR_NOT_ENOUGH_MEMORY, 0);
    if (!orl::placePixels(*dc, to.topLeft(), pixels, rop))
        return orl::fail(ERROR_INVALID_PARAMETER, 0);
    // The result counts source rows, not the rows drawn on the destination.
    return from.height();
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                      UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse) {
    HDC__* dc = gdiTable().FindDC(hdc);
    if (!dc)
        return orl::fail(ERROR_INVALID_HANDLE, 0);
    std::optional<OrlDib> dib = OrlDib::FromHeader(lpbmi);
    // StartScan is checked before it is subtracted, so the unsigned difference cannot wrap. With
    // 100 rows and StartScan 90, at most 10 lines are accepted. The limits on w and h also make
    // them fit the int casts below.
    if (!dib || !lpvBits || ColorUse != DIB_RGB_COLORS || w > static_cast<DWORD>(dib->Width()) ||
        h > static_cast<DWORD>(dib->Height()) || StartScan > static_cast<UINT>(dib->Height()) ||
        cLines > static_cast<UINT>(dib->Height()) - StartScan)
        return orl::fail(ERROR_INVALID_PARAMETER, 0);
    // Nothing to draw returns 0 without setting an error, but only once the arguments have been
    // found valid.
    if (w == 0 || h == 0 || cLines == 0)
        return 0;
    const int width = static_cast<int>(w);
    const int height = static_cast<int>(h);
    const QRect from(xSrc, topOfSource(*dib, ySrc, height), width, height);
    // Rows outside the supplied scan lines keep what the device shows.
    std::optional<QImage> background = orl::grabPixels(*dc, xDest, yDest, width, height);
    QImage pixels =
        dib->Extract(lpvBits, from, static_cast<int>(StartScan), static_cast<int>(cLines), qRgb(0, 0, 0));
    if (pixels.isNull())
        return orl::fail(ERROR_NOT_ENOUGH_MEMORY, 0);
    // When the device could not be read there is nothing to restore, and those rows keep what
    // Extract gave them.
    if (background) {
        for (int y = 0; y < height; ++y) {
            const int scan = dib->ScanOfRow(from.top() + y);
            // The copy takes four bytes per pixel, so both images need 32 bits per pixel.
            if (scan < static_cast<int>(StartScan) || scan >= static_cast<int>(StartScan + cLines))
                std::memcpy(pixels.scanLine(y), background->constScanLine(y), static_cast<size_t>(width) * 4);
        }
    }
    if (!orl::placePixels(*dc, QPoint(xDest, yDest), pixels, SRCCOPY))
        return orl::fail(ERROR_INVALID_PARAMETER, 0);
    // Reports the scan lines supplied, even if fewer rows of them fell inside the drawn part.
    return static_cast<int>(cLines);
}

int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, BITMAPINFO* lpbmi, UINT usage) {
    auto* bitmap = gdiTable().Find<HBITMAP__>(hbm);
    if (!gdiTable().FindDC(hdc) || !bitmap)
        return orl::fail(ERROR_INVALID_HANDLE, 0);
    if (!lpbmi || lpbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS)
        return orl::fail(ERROR_INVALID_PARAMETER, 0);
    BITMAPINFOHEADER& header = lpbmi->bmiHeader;
    const QImage& image = bitmap->image;
    // A bit count of 0 asks for the bitmap's own format; the header is filled in and the call goes
    // on with it.
    if (header.biBitCount == 0) {
        header.biWidth = image.width();
        header.biHeight = image.height();
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(bitmap->bitsPixel);
        header.biCompression = BI_RGB;
    }
    const int bitCount = header.biBitCount;
    if (bitCount != 1 && bitCount != 24 && bitCount != 32)
        return orl::fail(ERROR_INVALID_PARAMETER, 0);
    // Rows are padded to four bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8 words,
    // so 32 bytes.
    const size_t stride = (static_cast<size_t>(image.width()) * bitCount + 31) / 32 * 4;
    // The bitmap's width replaces the caller's, so the buffer has to hold the requested lines at
    // this stride. biHeight keeps its sign, which selects the row order below.
    header.biWidth = image.width();
    header.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(image.height()));
    if (bitCount == 1) {
        // The caller's structure needs room for two colour entries, black and then white, matching
        // the bits writeRow sets.
        lpbmi->bmiColors[0] = {0, 0, 0, 0};
        (&lpbmi->bmiColors[0])[1] = {255, 255, 255, 0};
    }
    // Without a buffer only the header is wanted.
    if (!lpvBits)
        return 1;
    const bool topDown = header.biHeight < 0;
    const UINT height = static_cast<UINT>(image.height());
    if (start >= height)
        return 0;
    // `start` is below `height` here, so the subtraction cannot wrap.
    const UINT lines = std::min(cLines, height - start);
    auto* out = static_cast<BYTE*>(lpvBits);
    for (UINT i = 0; i < lines; ++i) {
        const UINT scan = start + i;
        // Scan 0 of a bottom-up result is the last image row: row 99 of 100.
        const int row = topDown ? static_cast<int>(scan) : static_cast<int>(height - 1 - scan);
        // The buffer begins with the first requested scan, so the offset counts from i and not
        // from `scan`.
        BYTE* line = out + stride * i;
        // Clears the padding bytes as well as the bits that writeRow only sets.
        std::memset(line, 0, stride);
        writeRow(image, row, bitCount, line);
    }
    return static_cast<int>(lines);
}
