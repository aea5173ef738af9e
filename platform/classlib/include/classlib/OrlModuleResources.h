// The resources a module carries (what a Windows module keeps in its resource section), as C++
// tables that the module fills when it starts and the library finds through the module state.
#pragma once

#include <classlib/CString.h>
#include <classlib/WinTypes.h>

#include <map>
#include <vector>

// Accelerator flags and entry as Win32 publishes them.
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FNOINVERT = 0x02;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

// Menu item flags used by the tables.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_SEPARATOR = 0x0800;

// One item of a menu: a command, a separator, or a popup with its own items.
struct OrlMenuItem {
    UINT nFlags;
    UINT nID;
    CString strText;
    std::vector<OrlMenuItem> items;
};

struct OrlMenuResource {
    std::vector<OrlMenuItem> items;
};

// A toolbar: button size, command ids in order (0 = separator), and the button strip as an
// encoded image (PNG or SVG bytes), one button after another from left to right.
struct OrlToolBarResource {
    int nWidth;
    int nHeight;
    std::vector<UINT> buttons;
    std::vector<BYTE> image;
};

// A dialog template in dialog units, as a resource script describes it.
struct OrlDialogItem {
    CString strClass;
    CString strText;
    UINT nID;
    RECT rect;
    DWORD dwStyle;
    DWORD dwExStyle;
};

struct OrlDialogResource {
    CString strCaption;
    RECT rect;
    DWORD dwStyle;
    DWORD dwExStyle;
    CString strFontFace;
    WORD wFontPointSize;
    std::vector<OrlDialogItem> items;
};

// An icon as an encoded image (PNG or SVG bytes).
struct OrlIconResource {
    std::vector<BYTE> image;
};

struct OrlVersionResource {
    WORD fileVersion[4];
    WORD productVersion[4];
    WORD wLanguage;
    WORD wCodePage;
    std::map<CString, CString> strings;
};

inline constexpr UINT VS_VERSION_INFO = 1;

struct OrlModuleResources {
    std::map<UINT, CString> strings;
    std::map<UINT, OrlMenuResource> menus;
    std::map<UINT, std::vector<ACCEL>> accelerators;
    std::map<UINT, OrlToolBarResource> toolbars;
    std::map<UINT, OrlDialogResource> dialogs;
    std::map<UINT, OrlIconResource> icons;
    std::map<UINT, OrlVersionResource> versions;
};
