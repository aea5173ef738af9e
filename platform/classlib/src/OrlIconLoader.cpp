/*
 * Turns icon resources into handles, decoding the image on first use and caching the result by the
 * resource's address. Entries are not erased, so repeated loads return the same pointer.
 */
#include "OrlIconLoader.h"

#include <classlib/AFX_MODULE_STATE.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

constexpr int kStandardIconSize = 32;

std::mutex& cacheMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<const OrlIconResource*, std::unique_ptr<HICON__>>& cache() {
    static std::map<const OrlIconResource*, std::unique_ptr<HICON__>> icons;
    return icons;
}

} // namespace

namespace OrlIconLoader {

HICON Load(UINT id) {
    const OrlIconResource* resource = AfxFindResource(&OrlModuleResources::icons, id);
    if (!resource)
        return nullptr;
    std::lock_guard lock(cacheMutex());
    // Creates an empty slot if there is none. When decoding fails the slot stays empty, and the
    // next Load tries again instead of returning a broken icon.
    auto& slot = cache()[resource];
    if (!slot) {
        QPixmap pixmap;
        if (!pixmap.loadFromData(resource->image.data(), static_cast<uint>(resource->image.size())))
            return nullptr;
        slot = std::make_unique<HICON__>(HICON__{QIcon(pixmap)});
    }
    return slot.get();
}

QPixmap Pixmap(UINT id) {
    HICON icon = Load(id);
    return icon ? icon->icon.pixmap(kStandardIconSize, kStandardIconSize) : QPixmap();
}

QIcon IconOf(HICON hIcon) {
    return hIcon ? hIcon->icon : QIcon();
}

} // namespace OrlIconLoader
