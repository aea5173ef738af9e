// Device contexts and their attributes.
#include "OrlGdiTable.h"

#include <classlib/OrlDeviceContext.h>
#include <classlib/Win32Api.h>
#include <classlib/WinGdi.h>

#include <QPaintDevice>
#include <QPainter>

#include <atomic>
#include <utility>

namespace {

// Null until OrlSetWindowDCProvider is called; until then GetDC works only for the screen. Atomic,
// because it may be set on one thread while another reads it.
std::atomic<OrlWindowDCProvider> g_windowDCProvider{nullptr};

// Sets one attribute and returns the previous value, or `failure` for a bad handle.
template <class T, class Member> T exchangeAttribute(HDC hdc, Member member, T value, T failure) {
    // `member` points to a field of HDC__, so one body serves the colours and the modes alike.
    HDC__* dc = gdiTable().CheckedDC(hdc);
    if (!dc)
        return failure;
    return std::exchange(dc->*member, value);
}

template <class T, class Member> T readAttribute(HDC hdc, Member member, T failure) {
    // `failure` should be a value the attribute cannot hold: 0 for the modes, CLR_INVALID for the
    // colours, where 0 would be black.
    HDC__* dc = gdiTable().CheckedDC(hdc);
    return dc ? dc->*member : failure;
}

BOOL exchangeOrigin(HDC hdc, QPoint HDC__::*member, int x, int y, LPPOINT previous) {
    HDC__* dc = gdiTable().CheckedDC(hdc);
    if (!dc)
        return FALSE;
    // The old origin is copied out before it is overwritten; a caller that does not need it passes
    // null.
    if (previous)
        *previous = {(dc->*member).x(), (dc->*member).y()};
    dc->*member = QPoint(x, y);
    return TRUE;
}

BOOL readOrigin(HDC hdc, QPoint HDC__::*member, LPPOINT point) {
    HDC__* dc = gdiTable().CheckedDC(hdc);
    // Here the point is the only result, so a null pointer is a failure, unlike in exchangeOrigin.
    if (!dc || !point)
        return FALSE;
    *point = {(dc->*member).x(), (dc->*member).y()};
    return TRUE;
}

} // namespace

HDC CreateCompatibleDC(HDC hdc) {
    // The given context is only checked, and nothing is copied from it. Null is accepted and gives
    // the same memory context.
    if (hdc && !gdiTable().CheckedDC(hdc))
        return nullptr;
    return gdiTable().AddDC(std::make_unique<HDC__>(HDC__::Kind::Memory));
}

BOOL DeleteDC(HDC hdc) {
    if (gdiTable().RemoveDC(hdc))
        return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

HDC GetDC(HWND hWnd) {
    // No window means the whole screen, which needs no provider.
    if (!hWnd)
        return gdiTable().AddDC(std::make_unique<HDC__>(HDC__::Kind::Screen));
    OrlWindowDCProvider provider = g_windowDCProvider.load();
    if (!provider) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return provider(hWnd);
}

int ReleaseDC(HWND, HDC hDC) {
    HDC__* dc = gdiTable().FindDC(hDC);
    // Memory contexts are left alone here and have to be freed with DeleteDC. The window argument
    // is ignored.
    if (!dc || dc->kind == HDC__::Kind::Memory)
        return 0;
    return gdiTable().RemoveDC(hDC) ? 1 : 0;
}

HDC OrlCreateDeviceDC(QPaintDevice* device) {
    if (!device)
        return nullptr;
    auto dc = std::make_unique<HDC__>(HDC__::Kind::Device);
    // Only the pointer is stored: the device stays the caller's and has to outlive the context, as
    // the backing image of OrlWndSurface does.
    dc->device = device;
    return gdiTable().AddDC(std::move(dc));
}

HDC OrlCreatePainterDC(QPainter* painter) {
    // The painter must already have begun on a device. It stays the caller's, so the context must
    // not be used after the painter ends or is destroyed.
    if (!painter || !painter->isActive())
        return nullptr;
    auto dc = std::make_unique<HDC__>(HDC__::Kind::Painter);
    dc->painter = painter;
    return gdiTable().AddDC(std::move(dc));
}

void OrlSetWindowDCProvider(OrlWindowDCProvider provider) {
    g_windowDCProvider = provider;
}

int SetBkMode(HDC hdc, int mode) {
    // Checked before the exchange, so an unknown mode leaves the context unchanged. The result 0
    // stands for a bad mode and for a bad handle.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return exchangeAttribute(hdc, &HDC__::bkMode, mode, 0);
}
int GetBkMode(HDC hdc) {
    return readAttribute(hdc, &HDC__::bkMode, 0);
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
    return exchangeAttribute(hdc, &HDC__::bkColor, color, CLR_INVALID);
}
COLORREF GetBkColor(HDC hdc) {
    return readAttribute(hdc, &HDC__::bkColor, CLR_INVALID);
}
COLORREF SetTextColor(HDC hdc, COLORREF color) {
    return exchangeAttribute(hdc, &HDC__::textColor, color, CLR_INVALID);
}
COLORREF GetTextColor(HDC hdc) {
    return readAttribute(hdc, &HDC__::textColor, CLR_INVALID);
}

int SetStretchBltMode(HDC hdc, int mode) {
    // The stretch modes are consecutive numbers, so a range test covers them.
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return exchangeAttribute(hdc, &HDC__::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC hdc) {
    return readAttribute(hdc, &HDC__::stretchMode, 0);
}

int SetMapMode(HDC hdc, int iMode) {
    // Only MM_TEXT is accepted, where one logical unit is one pixel.
    if (iMode != MM_TEXT)
        return 0;
    return exchangeAttribute(hdc, &HDC__::mapMode, iMode, 0);
}
int GetMapMode(HDC hdc) {
    return readAttribute(hdc, &HDC__::mapMode, 0);
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return exchangeOrigin(hdc, &HDC__::viewportOrg, x, y, lppt);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppoint) {
    return readOrigin(hdc, &HDC__::viewportOrg, lppoint);
}
