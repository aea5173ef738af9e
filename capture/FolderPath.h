// Folders of the capture program on disk.
#pragma once

#include <classlib/CString.h>

// Creates the folder and every missing parent. Single failures (an existing folder, one that
// cannot be made) are not looked at; always 1.
int CreateFolderPath(const CString& path);

// The user's documents folder followed by "/My Pictures/scan".
CString GetDefaultScanFolder();

// The user's own configuration folder ($XDG_CONFIG_HOME/Tolvane): the configuration of a program
// whose folder they cannot write, and the user's secrets, which never go into a shared folder.
CString GetUserIniFolder();

// Whether the user may create files in the folder; a read-only file system counts as not.
BOOL IsWritableFolder(const CString& path);
