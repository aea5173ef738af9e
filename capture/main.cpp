// Entry point: answers --help and --version on standard output without opening a window, and
// otherwise runs the application object.
#include "OrlCaptureTool.h"

#include <classlib/CWinApp.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage = "Usage: OrlCaptureTool [FOLDER]\n"
                               "Scans pages into FOLDER, shows each page at once and adds it to a strip of\n"
                               "thumbnails. Without FOLDER the pages go to the folder stored under PATH in\n"
                               "the configuration file, else to ~/Documents/My Pictures/scan.\n"
                               "\n"
                               "  --help     show this text and exit\n"
                               "  --version  show the version and exit\n";

// The arguments are taken left to right and the first one recognised decides, so "--version
// --help" prints only the version. Anything else, such as a folder, is passed over; FALSE tells
// main to go on and start the application.
BOOL AnswerOnStandardOutput(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            // This runs before AfxWinMain, so GetIniPath must give its answer without a started
            // application.
            std::printf("\nConfiguration file: %s\n", GetIniPath().ToUtf8().c_str());
            return TRUE;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("OrlCaptureTool 1.0");
            return TRUE;
        }
    }
    return FALSE;
}

} // namespace

int main(int argc, char** argv) {
    // Asked first, so that a call for help or the version ends with exit code 0 and no window.
    if (AnswerOnStandardOutput(argc, argv))
        return 0;
    return AfxWinMain(argc, argv);
}
