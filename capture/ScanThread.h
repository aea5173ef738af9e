// The scan worker: one scan, page by page, on a thread of its own.
#pragma once

#include <classlib/CString.h>

class COrlCaptureToolDoc;

// Sent by the worker to the main frame, blocking until handled.
inline constexpr UINT WM_SCAN_END = 3024;
// lParam: a const CString* holding the page file name, valid while the send blocks.
inline constexpr UINT WM_SCAN_PAGE = 3025;

// Number of the last page written in this run; the first page of a run is 1.
extern int g_nPageNumber;

// The document is the argument. 1 after a scan that was started and ended, 0 when the scanning
// library refused to start.
DWORD ScanThreadProc(LPVOID param);

// Runs ScanThreadProc on a detached thread. FALSE when a scan is running already: two workers
// would share the page counter, the document and the library.
BOOL StartScanThread(COrlCaptureToolDoc* doc);
BOOL ScanThreadRunning();
