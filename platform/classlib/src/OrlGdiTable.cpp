/*
 * Owns the GDI objects and device contexts in two maps keyed by the record's own address, which is
 * also the handle callers receive. A lookup compares addresses without dereferencing the handle,
 * so a value that is not in the map is simply not found. One mutex guards both maps; the stock
 * handles and default bitmap are set in the constructor and read later without it. Lookups return
 * plain pointers that end with Remove or RemoveDC, so callers must not use them past that point.
 */
#include "OrlGdiTable.h"

#include <classlib/CDC.h>
#include <classlib/CGdiObject.h>
#include <classlib/Win32Api.h>

#include <algorithm>

namespace {

// The stock flag makes Remove report success yet keep the object, so a shared handle survives a
// caller that deletes it.
template <class T> std::unique_ptr<T> stockObject() {
    auto object = std::make_unique<T>();
    object->stock = true;
    return object;
}

std::unique_ptr<HBRUSH__> stockBrush(UINT style, COLORREF color) {
    auto brush = stockObject<HBRUSH__>();
    brush->logical = {style, color, 0};
    return brush;
}

// The width is a POINT of which GDI uses x, hence {1, 0} for a pen one unit wide.
std::unique_ptr<HPEN__> stockPen(UINT style, COLORREF color) {
    auto pen = stockObject<HPEN__>();
    pen->logical = {style, {1, 0}, color};
    return pen;
}

// A positive height asks for a cell height, a negative one for a character height. The copy leaves
// out the terminator and relies on the zeroed record to supply it, so the face must be shorter
// than lfFaceName.
std::unique_ptr<HFONT__> stockFont(LONG height, LONG weight, BYTE pitchAndFamily, const char16_t* face) {
    auto font = stockObject<HFONT__>();
    font->logical.lfHeight = height;
    font->logical.lfWeight = weight;
    font->logical.lfCharSet = DEFAULT_CHARSET;
    font->logical.lfPitchAndFamily = pitchAndFamily;
    std::copy_n(face, std::char_traits<char16_t>::length(face), font->logical.lfFaceName);
    return font;
}

// The twenty static colours of the system palette.
std::unique_ptr<HPALETTE__> defaultPalette() {
    auto palette = stockObject<HPALETTE__>();
    palette->entries = {
        {0, 0, 0, 0},          {0x80, 0, 0, 0},       {0, 0x80, 0, 0},       {0x80, 0x80, 0, 0},
        {0, 0, 0x80, 0},       {0x80, 0, 0x80, 0},    {0, 0x80, 0x80, 0},    {0xC0, 0xC0, 0xC0, 0},
        {0xC0, 0xDC, 0xC0, 0}, {0xA6, 0xCA, 0xF0, 0}, {0xFF, 0xFB, 0xF0, 0}, {0xA0, 0xA0, 0xA4, 0},
        {0x80, 0x80, 0x80, 0}, {0xFF, 0, 0, 0},       {0, 0xFF, 0, 0},       {0xFF, 0xFF, 0, 0},
        {0, 0, 0xFF, 0},       {0xFF, 0, 0xFF, 0},    {0, 0xFF, 0xFF, 0},    {0xFF, 0xFF, 0xFF, 0}};
    return palette;
}

} // namespace

// Never destroyed: GDI objects held by static objects are released after every destructor order.
OrlGdiTable& OrlGdiTable::Instance() {
    static OrlGdiTable* table = new OrlGdiTable;
    return *table;
}

OrlGdiTable::OrlGdiTable() {
    m_stock[WHITE_BRUSH] = Add(stockBrush(BS_SOLID, RGB(255, 255, 255)));
    m_stock[LTGRAY_BRUSH] = Add(stockBrush(BS_SOLID, RGB(192, 192, 192)));
    m_stock[GRAY_BRUSH] = Add(stockBrush(BS_SOLID, RGB(128, 128, 128)));
    m_stock[DKGRAY_BRUSH] = Add(stockBrush(BS_SOLID, RGB(64, 64, 64)));
    m_stock[BLACK_BRUSH] = Add(stockBrush(BS_SOLID, RGB(0, 0, 0)));
    m_stock[NULL_BRUSH] = Add(stockBrush(BS_NULL, 0));
    m_stock[WHITE_PEN] = Add(stockPen(PS_SOLID, RGB(255, 255, 255)));
    m_stock[BLACK_PEN] = Add(stockPen(PS_SOLID, RGB(0, 0, 0)));
    m_stock[NULL_PEN] = Add(stockPen(PS_NULL, 0));
    m_stock[SYSTEM_FONT] = Add(stockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, u"System"));
    // Two indexes share one handle here, so the font has a single selection count for both.
    m_stock[DEVICE_DEFAULT_FONT] = m_stock[SYSTEM_FONT];
    m_stock[ANSI_VAR_FONT] = Add(stockFont(12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, u"MS Sans Serif"));
    m_stock[DEFAULT_GUI_FONT] = Add(stockFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, u"MS Shell Dlg"));
    m_stock[OEM_FIXED_FONT] = Add(stockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, u"Terminal"));
    m_stock[ANSI_FIXED_FONT] = Add(stockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, u"Courier"));
    m_stock[SYSTEM_FIXED_FONT] = Add(stockFont(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, u"Fixedsys"));
    m_stock[DEFAULT_PALETTE] = Add(defaultPalette());
    // What a new memory DC holds until a bitmap is selected: one monochrome pixel.
    auto bitmap = stockObject<HBITMAP__>();
    bitmap->image = QImage(1, 1, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the fill is what makes the pixel black.
    bitmap->image.fill(Qt::black);
    bitmap->bitsPixel = 1;
    m_defaultBitmap = Add(std::move(bitmap));
}

OrlGdiObject* OrlGdiTable::FindObject(const void* handle) {
    std::lock_guard lock(m_mutex);
    auto found = m_objects.find(handle);
    return found == m_objects.end() ? nullptr : found->second.get();
}

// The selection test comes first, so even a stock object is refused while a DC holds it;
// unselected, it yields true and stays in the map.
bool OrlGdiTable::Remove(const void* handle) {
    // Declared outside the locked block so that the object and its wrapper are destroyed after the
    // mutex is released. The mutex is not recursive: a destructor that called the table under the
    // lock would deadlock.
    std::unique_ptr<OrlGdiObject> removed;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_objects.find(handle);
        if (found == m_objects.end() || found->second->selections > 0)
            return false;
        if (found->second->stock)
            return true;
        removed = std::move(found->second);
        m_objects.erase(found);
    }
    return true;
}

HDC__* OrlGdiTable::AddDC(std::unique_ptr<HDC__> dc) {
    // Taken before the move below, which leaves dc empty.
    HDC__* handle = dc.get();
    std::lock_guard lock(m_mutex);
    m_dcs.emplace(static_cast<const void*>(handle), std::move(dc));
    return handle;
}

HDC__* OrlGdiTable::FindDC(HDC handle) {
    std::lock_guard lock(m_mutex);
    auto found = m_dcs.find(handle);
    return found == m_dcs.end() ? nullptr : found->second.get();
}

// On success the last error is left as it was.
HDC__* OrlGdiTable::CheckedDC(HDC handle) {
    HDC__* dc = FindDC(handle);
    if (!dc)
        SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

bool OrlGdiTable::RemoveDC(HDC handle) {
    // Destroyed after the lock is released, for the same reason as in Remove.
    std::unique_ptr<HDC__> removed;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_dcs.find(handle);
        if (found == m_dcs.end())
            return false;
        removed = std::move(found->second);
        m_dcs.erase(found);
    }
    return true;
}

// Uses find rather than operator[], so an unknown index gives null without adding an entry to a
// map that is read unlocked.
HGDIOBJ OrlGdiTable::Stock(int index) {
    auto found = m_stock.find(index);
    return found == m_stock.end() ? nullptr : found->second;
}

HBITMAP__* OrlGdiTable::DefaultBitmap() {
    return m_defaultBitmap;
}
