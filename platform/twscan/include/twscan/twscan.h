// The scanning library: scans pages from any SANE device and writes each one as a TIFF file.
// A plain C interface so that any program can load it. All calls but TwainSelectSource and
// TwainSetUI may come from a thread other than the user-interface thread; those two show modal
// dialogs and must be called on it.
#ifndef TWSCAN_TWSCAN_H
#define TWSCAN_TWSCAN_H

#if defined(TWSCAN_BUILDING)
#define TWSCAN_API __attribute__((visibility("default")))
#else
#define TWSCAN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Scan request record handed to TwainScanImage: the page file name, then the information block.
enum {
    TWSCAN_NAME_BYTES = 128, // NUL-terminated UTF-8 file name, bytes 0-127
    TWSCAN_INFO_BYTES = 76,  // information block, bytes 128-203
    TWSCAN_RECORD_BYTES = TWSCAN_NAME_BYTES + TWSCAN_INFO_BYTES
};

// Layout of the information block that TwainGetDSInfo fills, all integers little-endian 32-bit:
//   offset  0  magic 0x49535754 ("TWSI")
//   offset  4  pixel kind: 0 black-and-white, 1 grey, 2 colour
//   offset  8  bits per pixel of the written pages: 1, 8 or 24
//   offset 12  horizontal resolution, dots per inch
//   offset 16  vertical resolution, dots per inch
//   offset 20  paper source: 0 flatbed, 1 document feeder, 2 feeder with both sides (duplex)
//   offset 24  scan area left, top, right, bottom in hundredths of a millimetre (four integers;
//              right and bottom are 0 when the device has no area options)
//   offset 40  SANE device name, UTF-8, NUL-terminated, cut to 35 bytes
// The block describes the open scan for the caller; the library keeps its own copy of the scan state.
enum {
    TWSCAN_INFO_MAGIC = 0x49535754,
    TWSCAN_KIND_BW = 0,
    TWSCAN_KIND_GREY = 1,
    TWSCAN_KIND_COLOUR = 2,
    TWSCAN_SOURCE_FLATBED = 0,
    TWSCAN_SOURCE_FEEDER = 1,
    TWSCAN_SOURCE_DUPLEX = 2,
    TWSCAN_INFO_DEVICE_OFFSET = 40,
    TWSCAN_INFO_DEVICE_BYTES = 36
};

// Shows the device list and remembers the operator's choice for later scans. The argument is
// reserved (pass 0). Nonzero when a device was chosen, 0 on cancel or when no dialog can be shown.
TWSCAN_API int TwainSelectSource(int reserved);

// Shows the settings dialog of the current device. Nonzero when the operator accepted settings or
// cancelled with the previous ones kept; 0 when the device cannot be opened or offers no settings.
TWSCAN_API int TwainSetUI(void);

// Opens the current device and applies the stored settings. Argument 2 = 1: the caller never
// accepted settings, so the stored or default ones are used; the others are reserved (the scan
// worker passes 0, ..., 0, 1). Never shows a window. Nonzero when a scan is open.
TWSCAN_API int TwainScanStart(int reserved1, int useStoredSettings, int reserved3, int reserved4,
                              int reserved5, int reserved6, int reserved7, int reserved8, int reserved9,
                              int reserved10, int reserved11, int reserved12, int reserved13);

// Fills the TWSCAN_INFO_BYTES block at info (layout above). Nonzero when a scan is open.
TWSCAN_API int TwainGetDSInfo(void* info);

// Scans one page and writes it as a TIFF file under the name in the first TWSCAN_NAME_BYTES of
// record: black-and-white pages 1 bit CCITT G4, grey 8 bit, colour 24 bit RGB. The page is written
// to a temporary file in the same folder, flushed to disk and put under the name only when complete,
// and only when its number is free: a file that exists is never replaced, and a number is taken
// while a file has the name or the same name ending in ".jpg" (a page the station re-encoded). When
// the number is taken the page takes the next free one (the digits before the name's ending, counted
// up) and that name is written back into the name field. Nonzero only for a complete page; 0 when there is no page, on
// any fault, or when the name field has no terminator or is not valid UTF-8 (then nothing is
// written).
TWSCAN_API int TwainScanImage(void* record);

// Nonzero while another page can be requested (document feeder; with both sides, the back of a sheet
// is the page after its front); 0 after a flatbed page.
TWSCAN_API int TwainHavePaper(void);

// Milliseconds spent writing the last page file.
TWSCAN_API float TW_GetSaveTime(void);

// Cancels any running page and closes the device. Safe to call more than once. Always nonzero.
TWSCAN_API int TwainScanEnd(void);

#ifdef __cplusplus
}
#endif

#endif
