// The page files of a working folder: the one place that lists them. Only regular files under a
// page file's name count; links, folders, devices and files of other names are never pages.
#pragma once

#include "PageEntry.h"

#include <optional>
#include <vector>

class CPageFolder {
public:
    // The folder's pages in page order, one a number (its JPEG when both names exist: the TIFF of a
    // page being stored goes once the JPEG is in place). Empty when the folder cannot be read.
    // notPageFiles, when given, receives the names of what carries a page's name but is no regular
    // file (a link, a FIFO, a device, a folder), for the operator to be told.
    static std::vector<CPageEntry> List(const CString& folder, std::vector<CString>* notPageFiles = nullptr);
    // The version of a regular file, without following a link; none for anything else.
    static std::optional<CFileVersion> VersionOf(const CString& path);
    // The version of the folder itself: it changes when a name in it comes or goes.
    static std::optional<CFileVersion> FolderVersion(const CString& folder);
};
