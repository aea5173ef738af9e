/*
 * Keeps one shared, replaceable table, filled by position: SetUI and ScanEnd swapped would still
 * compile.
 */
#include "ScanLibrary.h"

#include <twscan/twscan.h>

CScanLibrary CScanLibrary::Twscan() {
    return {TwainSelectSource, TwainSetUI,     TwainScanStart, TwainGetDSInfo,
            TwainScanImage,    TwainHavePaper, TW_GetSaveTime, TwainScanEnd};
}

CScanLibrary& ScanLibrary() {
    static CScanLibrary library = CScanLibrary::Twscan();
    return library;
}
