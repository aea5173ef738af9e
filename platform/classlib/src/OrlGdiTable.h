// The live GDI handles of the process: every handle a GDI call receives is looked up here first,
// so that a deleted or foreign handle fails the call instead of being used.
#pragma once

#include "OrlDcState.h"
#include "OrlGdiObject.h"

#include <map>
#include <memory>
#include <mutex>

class OrlGdiTable {
public:
    static OrlGdiTable& Instance();

    template <class T> T* Add(std::unique_ptr<T> object) {
        T* handle = object.get();
        std::lock_guard lock(m_mutex);
        m_objects.emplace(static_cast<const void*>(handle), std::move(object));
        return handle;
    }

    template <class T> T* Find(const void* handle) { return dynamic_cast<T*>(FindObject(handle)); }
    OrlGdiObject* FindObject(const void* handle);
    // Removes and destroys the object; false when the handle is not a live, unselected object.
    bool Remove(const void* handle);

    HDC__* AddDC(std::unique_ptr<HDC__> dc);
    HDC__* FindDC(HDC handle);
    // FindDC that records ERROR_INVALID_HANDLE for a handle that is not a live DC.
    HDC__* CheckedDC(HDC handle);
    bool RemoveDC(HDC handle);

    HGDIOBJ Stock(int index);
    HBITMAP__* DefaultBitmap();

private:
    OrlGdiTable();

    std::mutex m_mutex;
    std::map<const void*, std::unique_ptr<OrlGdiObject>> m_objects;
    std::map<const void*, std::unique_ptr<HDC__>> m_dcs;
    std::map<int, HGDIOBJ> m_stock;
    HBITMAP__* m_defaultBitmap = nullptr;
};

inline OrlGdiTable& gdiTable() {
    return OrlGdiTable::Instance();
}
