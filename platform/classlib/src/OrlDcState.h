// What stands behind an HDC: its surface, the objects selected into it and its drawing modes.
#pragma once

#include "OrlGdiObject.h"

#include <QPoint>

class CDC;
class QPaintDevice;
class QPainter;

struct HDC__ {
    enum class Kind { Memory, Device, Painter, Screen };

    explicit HDC__(Kind kind);
    ~HDC__();
    HDC__(const HDC__&) = delete;
    HDC__& operator=(const HDC__&) = delete;

    // Where drawing lands: the selected bitmap, the device, the painter's device; null for the screen.
    QPaintDevice* Surface() const;
    // The surface as an image when it is one (for reading pixels), else null.
    QImage* SurfaceImage() const;
    int BitsPixel() const;
    QPoint ToDevice(int x, int y) const { return QPoint(x, y) + viewportOrg; }

    // Replaces the selection of that kind, keeping selection counts; returns the previous object.
    template <class T> T* Select(T*& slot, T* object) {
        T* previous = slot;
        ++object->selections;
        --previous->selections;
        slot = object;
        return previous;
    }

    Kind kind;
    QPaintDevice* device = nullptr;
    QPainter* painter = nullptr;
    HBITMAP__* bitmap;
    HBRUSH__* brush;
    HPEN__* pen;
    HFONT__* font;
    HPALETTE__* palette;
    int bkMode;
    COLORREF bkColor;
    COLORREF textColor = 0;
    int stretchMode;
    int mapMode;
    QPoint viewportOrg;
    std::unique_ptr<CDC> wrapper;
};
