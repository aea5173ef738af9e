// A rectangle, as the Win32 RECT it extends: right and bottom are exclusive.
#pragma once

#include <classlib/CPoint.h>
#include <classlib/CSize.h>
#include <classlib/WinTypes.h>

#include <algorithm>

// Gives RECT construction, measuring, hit testing and set operations without adding data. The
// edges are stored as given and may be reversed, so Width and Height can be negative until
// NormalizeRect swaps them. IsRectEmpty counts such a rectangle as empty, and IntersectRect and
// UnionRect rely on that test.
class CRect : public RECT {
public:
    constexpr CRect() : RECT{0, 0, 0, 0} {}
    constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& rect) : RECT(rect) {}
    constexpr CRect(POINT topLeft, SIZE size)
        : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    constexpr CRect(POINT topLeft, POINT bottomRight)
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return CSize(Width(), Height()); }
    constexpr CPoint TopLeft() const { return CPoint(left, top); }
    constexpr CPoint BottomRight() const { return CPoint(right, bottom); }
    // Division rounds toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    constexpr bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    // Stricter than IsRectEmpty: (5, 5, 5, 5) is empty but not null.
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Left and top are inside, right and bottom are not, so adjoining rectangles never share a
    // point; a reversed rectangle contains none.
    constexpr bool PtInRect(POINT p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }

    // Points at this object itself, so a call that fills an LPRECT changes the rectangle directly.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    constexpr void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
    constexpr void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    constexpr void OffsetRect(int x, int y) {
        left += x;
        right += x;
        top += y;
        bottom += y;
    }
    constexpr void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    // Each edge moves, so the width grows by 2 * x and the height by 2 * y.
    constexpr void InflateRect(int x, int y) {
        left -= x;
        right += x;
        top -= y;
        bottom += y;
    }
    constexpr void DeflateRect(int x, int y) { InflateRect(-x, -y); }
    constexpr void NormalizeRect() {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // As Win32: an empty result is the all-zero rectangle and returns false.
    constexpr bool IntersectRect(const RECT& a, const RECT& b) {
        *this = CRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom));
        // Disjoint inputs leave reversed edges: spans 0-10 and 20-30 give left 20, right 10, width
        // -10.
        if (IsRectEmpty())
            SetRectEmpty();
        return !IsRectEmpty();
    }
    constexpr bool UnionRect(const RECT& a, const RECT& b) {
        // An empty input is skipped so that its position cannot stretch the result. If both are
        // empty, b is copied as it is, not zeroed as in IntersectRect.
        if (CRect(a).IsRectEmpty())
            *this = b;
        else if (CRect(b).IsRectEmpty())
            *this = a;
        else
            *this = CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                          std::max(a.bottom, b.bottom));
        return !IsRectEmpty();
    }

    constexpr bool operator==(const RECT& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};
