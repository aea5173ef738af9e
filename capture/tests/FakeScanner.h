// A double of the scanning library for the cases SANE's test device cannot produce: it delivers
// the pages a test lists, written as TIFF files, and records how it was called.
#pragma once

#include <atomic>
#include <string>
#include <vector>

struct FakePage {
    int bits; // 1, 8 or 24; 0: the request yields no page; -1: a file that is no image
    int width = 80;
    int height = 60;
    int dpi = 200;
};

class FakeScanner {
public:
    // Puts the double in place of the real library, with nothing listed.
    static void Install();
    // The pages of the next scan; the library reports paper while pages are left.
    static void Script(std::vector<FakePage> pages);

    static inline bool refuseStart = false;
    static inline int settingsResult = 0;
    static inline float saveTimeMs = 0;

    static inline int starts = 0;
    static inline std::atomic<int> ends = 0;
    static inline int settingsCalls = 0;
    static inline int useStoredSettings = -1;
    static inline std::vector<std::string> requestedNames;
};

// Writes a TIFF page as the scanning library does: the whole file or none.
bool WriteTiffPage(const std::string& path, const FakePage& page);
