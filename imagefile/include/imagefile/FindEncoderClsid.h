// Encoder lookup by a three-letter extension (jpg, tif, bmp, gif; case ignored).
#pragma once

#include <classlib/WinTypes.h>

// Position of the encoder in the imaging API's list, with its class id stored; -1 when there is none.
int FindEncoderClsid(LPCWSTR extension, CLSID* clsid);
