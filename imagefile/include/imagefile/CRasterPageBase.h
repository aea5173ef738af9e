// The in-memory form of one bitmap image: bilevel (1 = black), 8-bit grey or 24-bit blue-green-red
// rows, with the path it came from, its size and resolution. File work goes through the owned codec.
#pragma once

#include <imagefile/PixelBits.h>

#include <classlib/WinTypes.h>

#include <memory>

class CImageCodec;

class CRasterPageBase {
public:
    static constexpr int kPathUnits = 256;

    virtual ~CRasterPageBase();
    CRasterPageBase(const CRasterPageBase&) = delete;
    CRasterPageBase& operator=(const CRasterPageBase&) = delete;

    // Releases the pixels and clears the path; size, depth, stride and resolution keep their values.
    void FreeImage();
    // 0 on success, 1 on failure (the record is then empty).
    int LoadFromFile(LPCWSTR path);
    // Fits the file's picture into the box; the path and resolution are left alone.
    int MakeThumbnail(LPCWSTR path, int maxWidth, int maxHeight);
    int SaveToFile(LPCWSTR path, UINT code);
    // -1 when empty, 0 when drawn, else the system error code of a failed stretch.
    int PaintToDC(HDC dc, int x, int y, int width, int height, int halftone);

    // Stores a path, cut to the field's 255 units.
    void SetPath(LPCWSTR path);
    // Replaces the pixels with a buffer of m_stride x m_height bytes and its row table. False (and no
    // pixels) when the size is negative, overflows or cannot be allocated.
    bool AllocateRows();
    void ReleaseRows();

    WCHAR m_path[kPathUnits];
    std::unique_ptr<BYTE*[]> m_rows;
    PixelBits m_bits;
    INT m_width;
    INT m_height;
    UINT m_bitCount;
    INT m_stride;
    INT m_xDpi;
    INT m_yDpi;
    std::unique_ptr<CImageCodec> m_codec;

protected:
    CRasterPageBase();

private:
    int PaintGreyReduction(HDC dc, int x, int y, int width, int height);
    int PaintStretched(HDC dc, int x, int y, int width, int height, int halftone);
};
