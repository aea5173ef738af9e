// What stands behind the GDI object handles: each handle is the address of one of these records,
// owned by OrlGdiTable.
#pragma once

#include <classlib/WinGdi.h>

#include <QFont>
#include <QImage>

#include <memory>
#include <vector>

class CGdiObject;

struct OrlGdiObject {
    OrlGdiObject();
    virtual ~OrlGdiObject();
    OrlGdiObject(const OrlGdiObject&) = delete;
    OrlGdiObject& operator=(const OrlGdiObject&) = delete;

    bool stock = false;
    // Device contexts that hold it selected; such an object cannot be deleted.
    int selections = 0;
    // The library object that CGdiObject::FromHandle hands out for this handle.
    std::unique_ptr<CGdiObject> wrapper;
};

// Pixels are kept as 32-bit RGB whatever the depth the bitmap reports.
struct HBITMAP__ : OrlGdiObject {
    QImage image;
    int bitsPixel = 32;
};

struct HBRUSH__ : OrlGdiObject {
    LOGBRUSH logical{};
};

struct HPEN__ : OrlGdiObject {
    LOGPEN logical{};
};

// The Qt font is made when text is drawn, so that fonts can be created before the GUI exists.
struct HFONT__ : OrlGdiObject {
    LOGFONTW logical{};
};

struct HPALETTE__ : OrlGdiObject {
    std::vector<PALETTEENTRY> entries;
};

QColor orlColor(COLORREF color);
QFont orlFont(const LOGFONTW& logical);
COLORREF orlColorRef(QRgb rgb);
