/*
 * Keeps one raster page in memory, has a codec load, save and shrink it, and paints it on a device
 * context. The pixel buffer and the table of row pointers are made and dropped together, sized
 * from m_stride and m_height, so a codec sets those two before it calls AllocateRows. Painting
 * needs both and either reduces a 1-bit page to grey or lets GDI stretch the pixels. LoadFromFile
 * returns 0 for success, whereas the codec's 0 means failure.
 */
#include <imagefile/CRasterPageBase.h>

#include <imagefile/CGdiPlusCodec.h>

#include "GreyReduction.h"

#include <classlib/Win32Api.h>
#include <classlib/WinGdi.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <string_view>
#include <vector>

namespace {

constexpr int kMinDpi = 75;
constexpr int kMaxDpi = 1200;
constexpr int kDefaultDpi = 300;
constexpr int kColourTableEntries = 256;

// A device-independent bitmap header with room for a full colour table.
struct DibHeader {
    BITMAPINFOHEADER header;
    RGBQUAD colours[kColourTableEntries];

    // BITMAPINFO declares a single colour, but the table follows the header directly, so GDI can
    // read all 256 entries through this pointer.
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

DibHeader MakeDibHeader(LONG width, LONG height, WORD bitCount, DWORD coloursUsed) {
    DibHeader dib{};
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = width;
    dib.header.biHeight = -height; // rows top down
    dib.header.biPlanes = 1;
    dib.header.biBitCount = bitCount;
    dib.header.biCompression = BI_RGB;
    dib.header.biClrUsed = coloursUsed;
    return dib;
}

// The path must not be null; both callers test it first.
std::size_t PathLength(LPCWSTR path) {
    return std::u16string_view(path).size();
}

} // namespace

CRasterPageBase::CRasterPageBase()
    : m_path{}, m_width(0), m_height(0), m_bitCount(0), m_stride(0), m_xDpi(0), m_yDpi(0),
      m_codec(std::make_unique<CGdiPlusCodec>()) {}

CRasterPageBase::~CRasterPageBase() {
    FreeImage();
}

void CRasterPageBase::FreeImage() {
    ReleaseRows();
    std::fill(std::begin(m_path), std::end(m_path), u'\0');
}

void CRasterPageBase::ReleaseRows() {
    // The row pointers point into the pixel buffer, so they go before it.
    m_rows.reset();
    m_bits.reset();
}

void CRasterPageBase::SetPath(LPCWSTR path) {
    // A longer path is cut so that a closing zero still fits. Null gives length 0, so nothing is
    // read and the stored path becomes empty.
    const std::size_t length = path ? std::min<std::size_t>(PathLength(path), kPathUnits - 1) : 0;
    std::copy_n(path, length, m_path);
    std::fill(m_path + length, std::end(m_path), u'\0');
}

bool CRasterPageBase::AllocateRows() {
    ReleaseRows();
    if (m_stride < 0 || m_height < 0)
        return false;
    // Multiplied in 64 bits: a stride of 40000 and 60000 rows make 2400000000 bytes, more than an
    // int holds.
    const std::uint64_t size = static_cast<std::uint64_t>(m_stride) * static_cast<std::uint64_t>(m_height);
    if (size > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()))
        return false;
    // An oversized page from a hostile file fails its load instead of ending the program.
    PixelBits bits = AllocatePixelBits(static_cast<std::size_t>(size));
    std::unique_ptr<BYTE*[]> rows(new (std::nothrow) BYTE*[static_cast<std::size_t>(m_height)]);
    if (!bits || !rows)
        return false;
    // With a stride of 16, row 3 starts at byte 48.
    for (INT row = 0; row < m_height; ++row)
        rows[row] = bits.get() + static_cast<std::ptrdiff_t>(row) * m_stride;
    // The members change only once both allocations have succeeded; until then the page stays
    // empty.
    m_bits = std::move(bits);
    m_rows = std::move(rows);
    return true;
}

int CRasterPageBase::LoadFromFile(LPCWSTR path) {
    // The old page goes first, so a failed load does not leave its pixels or path behind.
    FreeImage();
    // Refuses a path that SetPath would have to cut.
    if (!path || PathLength(path) >= kPathUnits)
        return 1;
    if (m_codec->LoadFile(*this, path, 0) == 0)
        return 1;
    SetPath(path);
    // The horizontal value decides for both: 72 dpi is replaced by 300 by 300, while 75 is kept.
    if (m_xDpi < kMinDpi || m_xDpi > kMaxDpi) {
        m_xDpi = kDefaultDpi;
        m_yDpi = kDefaultDpi;
    }
    return 0;
}

int CRasterPageBase::MakeThumbnail(LPCWSTR path, int maxWidth, int maxHeight) {
    return m_codec->LoadThumbnail(*this, path, maxWidth, maxHeight);
}

int CRasterPageBase::SaveToFile(LPCWSTR path, UINT code) {
    return m_codec->SaveFile(*this, path, code);
}

int CRasterPageBase::PaintToDC(HDC dc, int x, int y, int width, int height, int halftone) {
    if (!m_rows || !m_bits)
        return -1;
    // For a page 2000 pixels wide, 999 goes to the grey reduction and 1000 to the stretch.
    if (m_bitCount == 1 && width < m_width / 2)
        return PaintGreyReduction(dc, x, y, width, height);
    return PaintStretched(dc, x, y, width, height, halftone);
}

int CRasterPageBase::PaintGreyReduction(HDC dc, int x, int y, int width, int height) {
    // Nothing to draw counts as success, and the height must not be 0 because the plan divides by
    // it.
    if (width <= 0 || height <= 0)
        return 0;
    const GreyReductionPlan plan = PlanGreyReduction(m_height, height);
    // Rows of a device-independent bitmap are multiples of 4 bytes: a width of 101 gives (101 + 3)
    // / 4 * 4 = 104.
    const int rowBytes = static_cast<int>((static_cast<std::int64_t>(width) + 3) / 4 * 4);
    std::vector<BYTE> grey(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height));
    ReduceToGrey(*this, width, height, plan, grey.data(), rowBytes);

    // The bitmap is declared rowBytes wide so that its rows match the buffer; only the first width
    // columns are drawn.
    DibHeader dib = MakeDibHeader(rowBytes, height, 8, static_cast<DWORD>(plan.levelCount));
    FillGreyLevels(dib.colours, plan.levelCount);
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), grey.data(), dib.Info(), DIB_RGB_COLORS);
    return 0;
}

int CRasterPageBase::PaintStretched(HDC dc, int x, int y, int width, int height, int halftone) {
    // A colour count of 0 stands for the full table of the depth: 256 entries for 8 bits, 2 for 1
    // bit.
    DibHeader dib = MakeDibHeader(m_width, m_height, static_cast<WORD>(m_bitCount), 0);
    if (m_bitCount == 8) {
        for (int level = 0; level < kColourTableEntries; ++level) {
            const BYTE grey = static_cast<BYTE>(level);
            dib.colours[level] = {grey, grey, grey, 0};
        }
    } else if (m_bitCount == 1) {
        // A clear bit is white paper and a set bit black ink.
        dib.colours[0] = {255, 255, 255, 0};
        dib.colours[1] = {0, 0, 0, 0};
    }
    // The mode stays set on the caller's device context after the return.
    if (halftone)
        SetStretchBltMode(dc, HALFTONE);
    const int lines = StretchDIBits(dc, x, y, width, height, 0, 0, m_width, m_height, m_bits.get(),
                                    dib.Info(), DIB_RGB_COLORS, SRCCOPY);
    // The error code is fetched right after the failed call, before another call can replace it.
    if (lines == 0 || lines == GDI_ERROR)
        return static_cast<int>(GetLastError());
    return 0;
}
