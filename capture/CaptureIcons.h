// The program icon and the toolbar icons, drawn for the program (res/draw_icons.py) and embedded
// as PNG files.
#pragma once

#include <classlib/WinTypes.h>

#include <utility>
#include <vector>

class CaptureIcons {
public:
    // Icon resource number and PNG bytes of every icon.
    static std::vector<std::pair<UINT, std::vector<BYTE>>> All();
    // The toolbar's buttons side by side, left to right.
    static std::vector<BYTE> ToolBarStrip();
};
