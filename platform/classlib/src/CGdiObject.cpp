/*
 * Holds a GDI handle in a C++ object and deletes it with the object unless Detach took it away
 * first. FromHandle goes the other way, from a handle to a wrapper kept in the handle's own table
 * object, so repeated calls return the same pointer.
 */
#include <classlib/CBitmap.h>
#include <classlib/CBrush.h>
#include <classlib/CFont.h>
#include <classlib/CGdiObject.h>
#include <classlib/CPen.h>

#include "OrlGdiTable.h"

#include <utility>

IMPLEMENT_DYNCREATE(CGdiObject, CObject)

namespace {

// The concrete type matters: CPen::FromHandle casts the result down and would get null from a
// plain CGdiObject.
std::unique_ptr<CGdiObject> wrapperFor(OrlGdiObject* object) {
    if (dynamic_cast<HBITMAP__*>(object))
        return std::make_unique<CBitmap>();
    if (dynamic_cast<HBRUSH__*>(object))
        return std::make_unique<CBrush>();
    if (dynamic_cast<HPEN__*>(object))
        return std::make_unique<CPen>();
    if (dynamic_cast<HFONT__*>(object))
        return std::make_unique<CFont>();
    return std::make_unique<CGdiObject>();
}

} // namespace

CGdiObject::~CGdiObject() {
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
    OrlGdiObject* object = OrlGdiTable::Instance().FindObject(hObject);
    if (!object)
        return nullptr;
    if (!object->wrapper) {
        object->wrapper = wrapperFor(object);
        object->wrapper->m_hObject = hObject;
    }
    return object->wrapper.get();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    // An object already holding a handle refuses another, and the caller keeps the refused one.
    if (!hObject || m_hObject)
        return FALSE;
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    return std::exchange(m_hObject, nullptr);
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    // Detach empties the member before the handle is deleted, so a second call returns FALSE and
    // deletes nothing.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
    return ::GetObjectW(m_hObject, nCount, lpObject);
}

BOOL CGdiObject::CreateStockObject(int nIndex) {
    return Attach(::GetStockObject(nIndex));
}
