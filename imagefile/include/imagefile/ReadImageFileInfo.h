// Size, depth and resolution of an image file without keeping its pixels.
#pragma once

#include <classlib/WinTypes.h>

// The depth is written only for 1, 8 and 24 bits; an unreadable file gives zeros. Always 1.
int ReadImageFileInfo(LPCWSTR path, int& width, int& height, int& bitCount, int& xDpi, int& yDpi,
                      int& reserved);
