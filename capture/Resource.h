// Resource and command numbers of the capture program.
#pragma once

// Menu, accelerators, main icon and document string share the main frame's number.
inline constexpr unsigned IDR_MAINFRAME = 128;
inline constexpr unsigned IDD_ABOUTBOX = 100;
inline constexpr unsigned IDD_WORKFOLDER = 130;
inline constexpr unsigned IDR_TOOLBAR = 131;

// An icon's number cannot be computed from its command's: 154 goes with 32784, but 159 with 32785.
inline constexpr unsigned IDI_ENLARGE = 154;
inline constexpr unsigned IDI_CLEAR = 155;
inline constexpr unsigned IDI_SCAN = 156;
inline constexpr unsigned IDI_SCAN_SETTINGS = 157;
inline constexpr unsigned IDI_FIT_WINDOW = 158;
inline constexpr unsigned IDI_REDUCE = 159;
inline constexpr unsigned IDI_ACTUAL_SIZE = 160;

// Commands lie above 32767, so a signed 16-bit variable cannot hold them: 32771 would turn into
// -32765.
inline constexpr unsigned ID_SCAN = 32771;
inline constexpr unsigned ID_FIT_WINDOW = 32773;
inline constexpr unsigned ID_SET_WORK_FOLDER = 32776;
inline constexpr unsigned ID_ACTUAL_SIZE = 32781;
inline constexpr unsigned ID_SELECT_SCANNER = 32782;
inline constexpr unsigned ID_CLEAR_ALL = 32783;
inline constexpr unsigned ID_ENLARGE = 32784;
inline constexpr unsigned ID_REDUCE = 32785;
inline constexpr unsigned ID_SCAN_SETTINGS = 32786;
inline constexpr unsigned ID_MAKE_PDF = 32790;
inline constexpr unsigned ID_PDF_AFTER_SCAN = 32791;
inline constexpr unsigned ID_SKIP_BLANK = 32792;
// The four separation choices are consecutive, at offsets 0 to 3 from this one, so "both" (3) is
// patch (1) plus barcode (2). A number put between them would break code that counts on the run.
inline constexpr unsigned ID_SEPARATE_OFF = 32793;
inline constexpr unsigned ID_SEPARATE_PATCH = 32794;
inline constexpr unsigned ID_SEPARATE_BARCODE = 32795;
inline constexpr unsigned ID_SEPARATE_BOTH = 32796;
inline constexpr unsigned ID_OCR = 32797;

inline constexpr unsigned ID_INDICATOR_INFO = 61446;
inline constexpr unsigned ID_INDICATOR_PATH = 61447;

// Typed int, unlike the numbers above, so comparing the two kinds mixes signed and unsigned.
inline constexpr int IDC_WORK_PATH = 1000;
inline constexpr int IDC_BROWSE = 1004;
inline constexpr int IDC_ABOUT_TITLE = 1005;
