// Writes the helper-reply fuzzer's seed corpus into the folder given on the command line: one good
// reply of each kind the fuzzer reads (its first byte picks the kind) and a page file of each kind.
#include "FakeHelper.h"
#include "TiffPageWriter.h"

#include <base/FileDescriptor.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace twscan;
using namespace twscan::test;

// The number becomes the selecting byte, which the fuzzer takes modulo 8: 0 to 4 pick a message
// reader, 5 to 7 a page file.
HelperMessage seed(std::uint8_t kind) {
    return HelperMessage(kind);
}

// Covers a word list, a fixed-point range, a value of several words (16 bytes are four) and an
// option without constraint, so that mutation starts from different branches of the reader.
std::string optionsReport() {
    HelperMessage m = seed(0);
    putFakeOptions(m, {
        {"resolution", SANE_TYPE_INT, 4, SANE_CONSTRAINT_WORD_LIST, {75, 150, 300}, wordBytes(150)},
        {"br-x", SANE_TYPE_FIXED, 4, SANE_CONSTRAINT_RANGE, {0, SANE_FIX(215.9), 0}, wordBytes(SANE_FIX(210))},
        {"gamma", SANE_TYPE_INT, 16, SANE_CONSTRAINT_RANGE, {0, 255, 1}, std::string(16, '\1')},
        {"preview", SANE_TYPE_BOOL, 4, SANE_CONSTRAINT_NONE, {}, wordBytes(SANE_FALSE)},
    });
    return m.bytes();
}

// The size of 16 by 8 at 100 dpi has to equal the page announced in the fuzzer's checkPage(), or
// the seed would be turned down early.
std::string pageFile(PageKind kind) {
    const orl::FileDescriptor file(memfd_create("seed-page", MFD_CLOEXEC));
    TiffPageWriter writer(file.get());
    std::vector<std::uint8_t> row(pageRowBytes(kind, 16), 0x5a);
    bool written = writer.begin(kind, 16, 8, 100, 100);
    for (int y = 0; y < 8; ++y)
        written = written && writer.writeRow(row.data());
    written = written && writer.finish();
    // The fuzzer takes the 5 off again: kind 1 is stored as 6, and 6 % 8 - 5 is 1.
    std::string bytes(1, static_cast<char>(5 + static_cast<int>(kind)));
    char buffer[4096];
    // Reads by explicit offset, so the position the writer left does not matter. After a failed
    // write the loop is skipped and the selecting byte is all that is returned.
    for (off_t offset = 0; written;) {
        const ssize_t got = pread(file.get(), buffer, sizeof buffer, offset);
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        offset += got;
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    // The fields follow the order in which HelperServer::open() sends them, ending with one
    // skipped option: its name, value and reason.
    HelperMessage opened = seed(1);
    opened.putText("test:0").putInt(2).putInt(1).putInt(true).putDouble(0).putDouble(0).putDouble(210);
    opened.putDouble(297).putDouble(300).putInt(1).putText("brightness").putText("99").putInt(1);
    // Same order as doneReply(): outcome, writer's time, kind, width, rows.
    HelperMessage done = seed(2);
    done.putInt(0).putDouble(12.5).putInt(1).putInt(2480).putInt(3508);
    HelperMessage devices = seed(3);
    devices.putInt(1).putText("test:0").putText("Noname").putText("frontend-tester").putText("virtual device");
    HelperMessage progress = seed(4);
    progress.putInt(65536);
    const std::pair<const char*, std::string> seeds[] = {
        {"options", optionsReport()},
        {"opened", opened.bytes()},
        {"done", done.bytes()},
        {"devices", devices.bytes()},
        {"progress", progress.bytes()},
        {"page-bilevel", pageFile(PageKind::Bilevel)},
        {"page-grey", pageFile(PageKind::Grey)},
        {"page-colour", pageFile(PageKind::Colour)},
    };
    for (const auto& [name, bytes] : seeds)
        std::ofstream(folder / name, std::ios::binary) << bytes;
    return 0;
}
