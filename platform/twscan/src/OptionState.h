// A device's options as the helper last reported them (helper/OptionReport): every descriptor, the
// value of each readable one and the page size the device would scan. The report comes from a
// process that runs a driver, so it is checked as it is read: sizes, kinds and lists that disagree
// make it broken, and nothing in it can make a reader go past a buffer.
#pragma once

#include "HelperMessage.h"
#include "OptionReader.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace twscan {

class OptionState : public OptionReader {
public:
    // Values larger than this (long gamma tables) are not reported: no control shows them.
    static constexpr std::size_t kMaxValueBytes = 16 * 1024;

    // Nothing when the report is broken.
    static std::unique_ptr<OptionState> take(HelperMessage& message);
    ~OptionState() override;

    std::vector<SaneOption> options() const override;
    SANE_Status value(SANE_Int index, void* data) const override;

    // What SANE's option count says: option 0 and every option after it.
    SANE_Int count() const { return static_cast<SANE_Int>(m_entries.size()) + 1; }
    // Never null: an index the device no longer has reads as an inactive group without a value.
    const SANE_Option_Descriptor* descriptor(SANE_Int index) const;

    struct PageSize {
        int pixelsPerLine = 0;
        int lines = 0; // 0 or less: not known before the scan
    };
    std::optional<PageSize> pageSize() const { return m_pageSize; }

private:
    struct Entry;
    OptionState() = default;
    bool takeEntry(HelperMessage& message);
    const Entry* entry(SANE_Int index) const;

    std::vector<std::unique_ptr<Entry>> m_entries; // option 1 first; null where the device has none
    std::optional<PageSize> m_pageSize;
};

} // namespace twscan
