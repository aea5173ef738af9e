// A width and height, as the Win32 SIZE it extends.
#pragma once

#include <classlib/WinTypes.h>

// Gives SIZE value arithmetic without adding data; each operator returns a new size and leaves its
// operands unchanged. Members may be negative, as when CPoint subtracts a point further right.
class CSize : public SIZE {
public:
    constexpr CSize() : SIZE{0, 0} {}
    constexpr CSize(int x, int y) : SIZE{x, y} {}
    constexpr CSize(SIZE size) : SIZE(size) {}

    constexpr bool operator==(const SIZE& other) const { return cx == other.cx && cy == other.cy; }
    constexpr CSize operator+(SIZE other) const { return CSize(cx + other.cx, cy + other.cy); }
    constexpr CSize operator-(SIZE other) const { return CSize(cx - other.cx, cy - other.cy); }
    constexpr CSize operator-() const { return CSize(-cx, -cy); }
};
