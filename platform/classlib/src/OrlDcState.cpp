/*
 * Sets up a device context with the stock objects selected, and finds the surface that its kind
 * draws on. Selection counts on the GDI objects tie the parts together: the constructor raises
 * them, Select moves them and the destructor lowers them.
 */
#include "OrlDcState.h"

#include "OrlGdiTable.h"

#include <classlib/CDC.h>

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

HDC__::HDC__(Kind kind)
    : kind(kind), bkMode(OPAQUE), bkColor(RGB(255, 255, 255)), stretchMode(BLACKONWHITE), mapMode(MM_TEXT) {
    // Every slot is filled from the start, which is why Select can lower the previous object's
    // count without a null check.
    OrlGdiTable& table = OrlGdiTable::Instance();
    bitmap = table.DefaultBitmap();
    brush = table.Find<HBRUSH__>(table.Stock(WHITE_BRUSH));
    pen = table.Find<HPEN__>(table.Stock(BLACK_PEN));
    font = table.Find<HFONT__>(table.Stock(SYSTEM_FONT));
    palette = table.Find<HPALETTE__>(table.Stock(DEFAULT_PALETTE));
    for (OrlGdiObject* object : {static_cast<OrlGdiObject*>(bitmap), static_cast<OrlGdiObject*>(brush),
                                 static_cast<OrlGdiObject*>(pen), static_cast<OrlGdiObject*>(font),
                                 static_cast<OrlGdiObject*>(palette)})
        ++object->selections;
}

// Selected objects are free to be deleted once their DC is gone; the FromHandle wrapper must not
// delete the DC a second time.
HDC__::~HDC__() {
    for (OrlGdiObject* object : {static_cast<OrlGdiObject*>(bitmap), static_cast<OrlGdiObject*>(brush),
                                 static_cast<OrlGdiObject*>(pen), static_cast<OrlGdiObject*>(font),
                                 static_cast<OrlGdiObject*>(palette)})
        --object->selections;
    // Detaching must come before the unique_ptr member destroys the wrapper, which happens after
    // this body.
    if (wrapper)
        wrapper->Detach();
}

QPaintDevice* HDC__::Surface() const {
    switch (kind) {
    case Kind::Memory:
        // A memory DC draws into whichever bitmap is selected now, so selecting another one
        // changes the surface.
        return &bitmap->image;
    case Kind::Device:
        return device;
    case Kind::Painter:
        return painter->device();
    case Kind::Screen:
        return nullptr;
    }
    return nullptr;
}

QImage* HDC__::SurfaceImage() const {
    QPaintDevice* surface = Surface();
    // The device type is checked first because the cast itself checks nothing; a widget or pixmap
    // yields null.
    return surface && surface->devType() == QInternal::Image ? static_cast<QImage*>(surface) : nullptr;
}

int HDC__::BitsPixel() const {
    return kind == Kind::Memory ? bitmap->bitsPixel : 32;
}
