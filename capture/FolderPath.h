// Folders of the capture program on disk.
#pragma once

#include <classlib/CString.h>

// Creates the folder and every missing parent. Single failures (an existing folder, one that
// cannot be made) are not looked at; always 1.
int CreateFolderPath(const CString& path);

// The user's documents folder followed by "/My Pictures/scan".
CString GetDefaultScanFolder();

// Whether the user may create files in the folder; a read-only file system counts as not.
BOOL IsWritableFolder(const CString& path);
