// The scanning library's operations as a table, so that tests can put a double of the library
// in place of the real one. Every caller goes through ScanLibrary().
#pragma once

struct CScanLibrary {
    int (*SelectSource)(int reserved);
    int (*SetUI)();
    int (*ScanStart)(int, int, int, int, int, int, int, int, int, int, int, int, int);
    int (*GetDSInfo)(void* info);
    int (*ScanImage)(void* record);
    int (*HavePaper)();
    float (*GetSaveTime)();
    int (*ScanEnd)();

    // The table of the real library.
    static CScanLibrary Twscan();
};

// The table in use; the real library unless a test replaced it.
CScanLibrary& ScanLibrary();
