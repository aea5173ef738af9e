// What the windows half needs to give a window a device context: a DC that draws on a paint device
// (a window's backing image) or through a painter it already holds (inside a paint event).
#pragma once

#include <classlib/WinTypes.h>

class QPaintDevice;
class QPainter;

// The DC belongs to the caller and is freed with DeleteDC or ReleaseDC; the device or painter must
// outlive it.
HDC OrlCreateDeviceDC(QPaintDevice* device);
HDC OrlCreatePainterDC(QPainter* painter);

// How GetDC(hWnd) finds a window's DC; the windows half installs it. Without one GetDC(hWnd) fails.
using OrlWindowDCProvider = HDC (*)(HWND);
void OrlSetWindowDCProvider(OrlWindowDCProvider provider);
