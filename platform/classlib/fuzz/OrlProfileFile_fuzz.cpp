// Ini files come from disk and may be anything. Built with ORL_FUZZ as a libFuzzer target; without
// it, a program that replays the files named on its command line (a corpus, a crash file).
#include "../src/OrlProfileFile.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    OrlProfileFile profile = OrlProfileFile::Parse(std::string(reinterpret_cast<const char*>(data), size));
    profile.Value(u"Config", u"PATH");
    profile.Value(u"", u"");
    profile.SetValue(u"Config", u"PATH", u"/home/op/scan");
    profile.RemoveKey(u"Config", u"TITLE");
    profile.RemoveSection(u"Other");
    OrlProfileFile::Parse(profile.ToUtf8());
    return 0;
}

#ifndef ORL_LIBFUZZER
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    return 0;
}
#endif
