// The time a scan took, as the information line shows it.
#pragma once

#include <classlib/CString.h>

// Seconds between the two ticks without the library's time for writing files, in single precision.
float ScanSeconds(float t0, float t1, float saveTimeMs);

// "59.99秒", or "2分5.50秒" above a minute.
CString FormatScanTime(float seconds);
