// Names of the page files in a working folder: "<folder>/<number, five digits at least>.tif", and
// the same name ending in "jpg" for pages that are not bilevel.
#pragma once

#include <classlib/CString.h>

class CPageFile {
public:
    // Where deleted pages wait, under their names, until the folder is cleared.
    static constexpr const char* kDeletedFolder = ".deleted";

    static CString TiffName(const CString& folder, int number);
    static CString JpegName(const CString& tiffName);
    // A page of this number is on disk already, under either ending, shown or deleted: a deleted
    // page keeps its number so that undoing its deletion finds the number free.
    static BOOL NumberTaken(const CString& folder, int number);
    // Five or more digits followed by ".tif" or ".jpg": a name that the scan worker writes.
    static BOOL IsPageFileName(const CString& fileName);
    // The number of a page file's path, 0 for any other name.
    static int NumberOf(const CString& path);
    static BOOL Exists(const CString& path);
    // A page file that may be read, shown, turned, filed or deleted: a regular file itself. The
    // working folder may be a share others write: a link under a page's name could point at any file
    // of the user's, and a FIFO would block its reader, so those (and devices, folders) are skipped.
    static BOOL IsUsable(const CString& path);
};
