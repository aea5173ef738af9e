// A frame window's menu bar in its Win32 shape: check marks set by command number.
#pragma once

#include <classlib/OrlModuleResources.h>
#include <classlib/WinTypes.h>

inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;

// The menu bar of a frame window; null for a window without one.
HMENU GetMenu(HWND hWnd);
// Shows or hides the check mark of every item of the command, in the bar and its popups; an item
// once checked shows a box from then on. The previous state (MF_CHECKED or MF_UNCHECKED), or
// (DWORD)-1 when the menu has no such item.
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
