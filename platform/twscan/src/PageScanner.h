// Reads one page from a started SANE device into a page writer: single-pass grey or colour frames,
// three-pass colour bands, and pages of unknown height.
#pragma once

#include "PageOutcome.h"
#include "RowUnpacker.h"
#include "SaneDevice.h"
#include "TiffPageWriter.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace twscan {

struct PageFormat {
    bool wantBilevel = false; // black-and-white was asked for
    double xDpi = 0;
    double yDpi = 0;
};

class PageScanner {
public:
    // onData: called with the count of bytes whenever the device sends data, so that a watcher can
    // tell a slow device from one that hangs.
    PageScanner(SaneDevice& device, const std::atomic<bool>& cancelRequested,
                std::function<void(std::size_t)> onData = {})
        : m_device(device), m_cancelRequested(cancelRequested), m_onData(std::move(onData)) {}

    // Starts the device's next page: Written when it started, else why not. The device is reset
    // unless it simply has no paper.
    PageOutcome start();
    // alreadyStarted: start() was called for this page and succeeded.
    PageOutcome scan(TiffPageWriter& writer, const PageFormat& format, bool alreadyStarted);

private:
    // Receives `count` rows of bytes_per_line bytes each.
    using RowSink = std::function<bool(const std::uint8_t* rows, std::uint32_t count)>;

    PageOutcome scanPage(TiffPageWriter& writer, const PageFormat& format);
    PageOutcome resetAfterFailure(PageOutcome outcome);
    PageOutcome scanSinglePass(TiffPageWriter& writer, const PageFormat& format, const SANE_Parameters& p);
    PageOutcome scanThreePass(TiffPageWriter& writer, const PageFormat& format, SANE_Parameters p);
    // Reads a frame to its end, handing on rows in batches of `batchRows` (fewer only at the end).
    PageOutcome readFrame(const SANE_Parameters& p, std::uint32_t batchRows, const RowSink& onRows);
    PageOutcome startFrame(SANE_Parameters& p);
    PageOutcome status(SANE_Status s) const { return outcomeOf(s, m_cancelRequested.load()); }

    SaneDevice& m_device;
    const std::atomic<bool>& m_cancelRequested;
    std::function<void(std::size_t)> m_onData;
};

// Whether the frame's row geometry is one the library reads; checked before any allocation.
bool frameGeometryValid(const SANE_Parameters& p);

} // namespace twscan
