// The Win32 value types, handles and structures that the system's code and the platform layers
// share. Layouts follow the published Win32 definitions so that record sizes match.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = int;
using HRESULT = std::int32_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using COLORREF = DWORD;

// Text of the system is UTF-16 throughout; UTF-8 only at the OS boundary.
using WCHAR = char16_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPTSTR = WCHAR*;
using LPCTSTR = const WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;

inline constexpr BOOL FALSE = 0;
// BOOL is a plain int, and a true result may be any nonzero value; test it against FALSE or
// directly, not with == TRUE.
inline constexpr BOOL TRUE = 1;
// Counts the terminating null, so a buffer of this size holds a path of at most 259 characters.
inline constexpr int MAX_PATH = 260;

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using CLSID = GUID;
using IID = GUID;
using REFGUID = const GUID&;
using REFCLSID = const CLSID&;

// Compares member by member, with the eight trailing bytes first; two GUIDs are equal only when
// all four fields agree.
constexpr bool operator==(const GUID& a, const GUID& b) {
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3;
}

struct POINT {
    LONG x;
    LONG y;
};

using LPPOINT = POINT*;

struct SIZE {
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE*;

// By Win32 convention right and bottom lie just outside the rectangle, so the width is right -
// left: 10 to 30 covers 20 pixels.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// Blue comes first in memory, while a COLORREF keeps red in its lowest byte; converting between
// the two means swapping red and blue, not copying the bits.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

#pragma pack(push, 2)
// Packed to 2 so that the size is the 14 bytes of the file format (2 + 4 + 2 + 2 + 4); natural
// alignment would put two padding bytes after bfType and shift every later field.
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)

// Comes to 40 bytes without any packing: nine 4-byte fields and two 2-byte ones that together fill
// a 4-byte slot.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // negative: rows are stored top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

// The one-element array stands for a colour table of any length that follows the header. A table
// of n colours needs 40 + 4 * n bytes, so 256 colours take 1064, not sizeof(BITMAPINFO).
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// CBitmap::GetBitmap passes sizeof(BITMAP) along with the record; the pointer at the end makes
// that size differ between 32-bit and 64-bit builds.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// Red comes first here and blue first in RGBQUAD, so entries must be converted field by field.
struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

inline constexpr DWORD BI_RGB = 0;
inline constexpr UINT DIB_RGB_COLORS = 0;

// Handles are opaque pointers; the class library defines what stands behind each.
#define ORL_DECLARE_HANDLE(name)                                                                             \
    struct name##__;                                                                                         \
    using name = name##__*
// Each handle points to its own incomplete struct, so passing an HDC where an HWND is expected
// does not compile. HGDIOBJ and HANDLE are void* and accept any of them.
ORL_DECLARE_HANDLE(HWND);
ORL_DECLARE_HANDLE(HDC);
ORL_DECLARE_HANDLE(HBITMAP);
ORL_DECLARE_HANDLE(HPALETTE);
ORL_DECLARE_HANDLE(HBRUSH);
ORL_DECLARE_HANDLE(HPEN);
ORL_DECLARE_HANDLE(HFONT);
ORL_DECLARE_HANDLE(HICON);
ORL_DECLARE_HANDLE(HMENU);
ORL_DECLARE_HANDLE(HACCEL);
ORL_DECLARE_HANDLE(HINSTANCE);
#undef ORL_DECLARE_HANDLE
using HMODULE = HINSTANCE;
using HGDIOBJ = void*;
using HANDLE = void*;

constexpr WORD LOWORD(DWORD_PTR value) {
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(DWORD_PTR value) {
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
// The halves are joined as a 32-bit value and then widened, so on a 64-bit build the upper half of
// the result is zero even when the high word stands for a negative number.
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
    return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
    return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// Point coordinates in lParam are signed 16-bit values (windows left of or above the screen).
constexpr int GET_X_LPARAM(LPARAM value) {
    return static_cast<std::int16_t>(LOWORD(static_cast<DWORD_PTR>(value)));
}
// The cast to 16 signed bits restores the sign that packing lost: a high word of 0xFFF6 gives -10,
// not 65526.
constexpr int GET_Y_LPARAM(LPARAM value) {
    return static_cast<std::int16_t>(HIWORD(static_cast<DWORD_PTR>(value)));
}

// Red goes into the lowest byte: RGB(0x12, 0x34, 0x56) is 0x00563412.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>((c >> 16) & 0xFF);
}
