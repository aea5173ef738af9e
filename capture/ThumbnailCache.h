// Thumbnails kept between runs, one small file each in the user's cache folder, named by a hash of
// the page's path and file version, so that a changed or replaced page file never finds an old
// thumbnail. The files are untrusted data: the folder must be the user's own and private, every
// size is checked before anything is allocated, and a file that does not hold exactly the thumbnail
// of its page's version is ignored.
#pragma once

#include "PageEntry.h"

#include <imagefile/CRasterPage.h>

#include <memory>
#include <string>

class CThumbnailCache {
public:
    // The largest side of a thumbnail.
    static constexpr int kBox = 150;

    // Nothing is kept.
    CThumbnailCache() = default;
    // `folder` is made (mode 0700) when missing; a folder that is a link, not the user's or open to
    // others keeps nothing.
    explicit CThumbnailCache(std::string folder);
    // $XDG_CACHE_HOME/Tolvane/thumbnails, else ~/.cache/Tolvane/thumbnails.
    static std::string UserFolder();

    BOOL Enabled() const { return m_folder.empty() ? FALSE : TRUE; }
    // The thumbnail kept for this version of the page, or null.
    std::unique_ptr<CRasterPage> Load(const CPageEntry& page) const;
    // Keeps the thumbnail; a failure costs only the next run's decode.
    void Store(const CPageEntry& page, const CRasterPage& thumbnail) const;

private:
    std::string FileOf(const std::string& key) const;

    std::string m_folder;
};
