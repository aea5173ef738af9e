// Bytes as the scanner helper's reply, read by the library as the kind its first byte picks: the
// options' report (and every value, list and text in it), the device opened, a page done, the device
// list, a progress message, or a page file checked against the page announced. Built as a libFuzzer
// target, or as a plain program that replays the files of the folders it is given.
#include "AnnouncedPage.h"
#include "DataDeadline.h"
#include "OptionState.h"
#include "OptionText.h"
#include "RemoteScanner.h"

#include <base/FileDescriptor.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace twscan;

void readOptions(HelperMessage& message) {
    const auto state = OptionState::take(message);
    if (!state)
        return;
    for (const SaneOption& option : state->options()) {
        std::vector<char> value(static_cast<std::size_t>(option.descriptor->size) + 1);
        state->value(option.index, value.data());
        option.stringChoices();
        option.numberChoices();
        if (const auto range = option.numberRange())
            numberToWord(option.descriptor->type, range->second);
        optionText(*state, option);
    }
    for (SANE_Int i = -1; i <= state->count(); ++i)
        if (state->descriptor(i) == nullptr)
            std::abort();
}

void checkPage(PageKind kind, const std::string& bytes) {
    // The page file from after the selecting byte.
    const orl::FileDescriptor file(memfd_create("fuzz-page", MFD_CLOEXEC));
    const std::size_t size = bytes.size() - 1;
    if (!file || pwrite(file.get(), bytes.data() + 1, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    AnnouncedPage{kind, 16, 8, 100}.matches(file.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    HelperMessage message = HelperMessage::fromBytes(bytes);
    switch (data[0] % 8) {
    case 0:
        readOptions(message);
        break;
    case 1:
        RemoteScanner::readOpened(message);
        break;
    case 2:
        // A page announced must be one the library can take.
        if (const auto page = RemoteScanner::readDone(message);
            page && page->outcome == PageOutcome::Written && !page->announced.plausible())
            std::abort();
        break;
    case 3:
        RemoteScanner::readDevices(message);
        break;
    case 4:
        DataDeadline(std::chrono::seconds(1)).heard(message);
        break;
    default:
        checkPage(static_cast<PageKind>(data[0] % 8 - 5), bytes);
        break;
    }
    return 0;
}
