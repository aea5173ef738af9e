// The scan worker's sequence of library calls, as the station makes them.
#pragma once

#include "ScanTestSupport.h"

#include "twscan/twscan.h"

#include <cstring>
#include <vector>

namespace twscan::test {

struct ScanRun {
    bool started = false;
    int pages = 0;
    bool paperLeft = false; // TwainHavePaper after the last page
    std::vector<float> saveTimes;
    std::array<unsigned char, TWSCAN_INFO_BYTES> info{};
};

// Pages are numbered from `first`; at most `limit` pages are asked for.
inline ScanRun runScan(const ScratchFolder& folder, int first = 1, int limit = 30) {
    ScanRun run;
    run.started = TwainScanStart(0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1) != 0;
    if (!run.started)
        return run;
    TwainGetDSInfo(run.info.data());
    for (int n = first; n < first + limit; ++n) {
        auto record = scanRecord(folder.pagePath(n));
        std::memcpy(record.data() + TWSCAN_NAME_BYTES, run.info.data(), TWSCAN_INFO_BYTES);
        if (!TwainScanImage(record.data()))
            break;
        ++run.pages;
        run.paperLeft = TwainHavePaper() != 0;
        run.saveTimes.push_back(TW_GetSaveTime());
        if (!run.paperLeft)
            break;
    }
    TwainScanEnd();
    return run;
}

} // namespace twscan::test
