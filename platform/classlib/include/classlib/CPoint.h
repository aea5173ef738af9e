// A point, as the Win32 POINT it extends.
#pragma once

#include <classlib/CSize.h>
#include <classlib/WinTypes.h>

// Gives POINT arithmetic without adding data. Moving a point by a SIZE yields a point, while
// subtracting one point from another yields the CSize between them.
class CPoint : public POINT {
public:
    constexpr CPoint() : POINT{0, 0} {}
    constexpr CPoint(int initX, int initY) : POINT{initX, initY} {}
    constexpr CPoint(POINT point) : POINT(point) {}
    // From an lParam-style packed point: low word x, high word y, both signed.
    explicit constexpr CPoint(DWORD packed)
        : POINT{static_cast<std::int16_t>(LOWORD(packed)), static_cast<std::int16_t>(HIWORD(packed))} {}

    // Works in place; both compound operators go through here, operator-= by negating the size
    // first.
    constexpr void Offset(int xOffset, int yOffset) {
        x += xOffset;
        y += yOffset;
    }
    constexpr bool operator==(const POINT& other) const { return x == other.x && y == other.y; }
    constexpr CPoint& operator+=(SIZE size) {
        Offset(size.cx, size.cy);
        return *this;
    }
    constexpr CPoint& operator-=(SIZE size) {
        Offset(-size.cx, -size.cy);
        return *this;
    }
    constexpr CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    constexpr CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    // The distance from other to this point, signed: (5, 7) minus (2, 9) gives (3, -2).
    constexpr CSize operator-(POINT other) const { return CSize(x - other.x, y - other.y); }
};
