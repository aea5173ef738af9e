// orlpdf: page files into one PDF/A-2b document, their JPEG and CCITT G4 bytes passed through.
#include <document/PdfDocument.h>

#include <cstdio>
#include <string>
#include <vector>

#include <getopt.h>

namespace {

constexpr int kWritten = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char kUsageText[] =
    "Usage: orlpdf -o OUT.pdf [--title TEXT] [--force] PAGE...\n"
    "Writes the page files, in the order given, as one PDF/A-2b document.\n"
    "JPEG pages and single-strip CCITT G4 TIFF pages go in as their own bytes; other images\n"
    "(TIFF, PNG, BMP, GIF; every frame of a multi-page TIFF) go in without loss.\n"
    "\n"
    "  -o, --output OUT.pdf  the document to write; an existing file is refused\n"
    "  -t, --title TEXT      the document's title (UTF-8)\n"
    "  -f, --force           replace OUT.pdf if it exists (atomically)\n"
    "  -h, --help            show this help and exit\n"
    "  -V, --version         show the version and exit\n"
    "\n"
    "Exit status: 0 when OUT.pdf was written, 1 when it was not (one line on standard error\n"
    "names the file at fault), 2 for a wrong command line.\n";

struct Arguments {
    std::string output;
    std::string title;
    bool force = false;
    std::vector<std::string> pages;
};

int usageError(const char* message) {
    std::fprintf(stderr, "orlpdf: %s (orlpdf --help shows the usage)\n", message);
    return kUsage;
}

} // namespace

int main(int argc, char** argv) {
    static const option kOptions[] = {
        {"output", required_argument, nullptr, 'o'}, {"title", required_argument, nullptr, 't'},
        {"force", no_argument, nullptr, 'f'},        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},      {nullptr, 0, nullptr, 0},
    };
    Arguments arguments;
    opterr = 0;
    for (int option; (option = getopt_long(argc, argv, ":o:t:fhV", kOptions, nullptr)) != -1;) {
        switch (option) {
        case 'o':
            arguments.output = optarg;
            break;
        case 't':
            arguments.title = optarg;
            break;
        case 'f':
            arguments.force = true;
            break;
        case 'h':
            std::fputs(kUsageText, stdout);
            return kWritten;
        case 'V':
            std::printf("orlpdf %s\n", ORL_VERSION);
            return kWritten;
        case ':':
            return usageError("an option lacks its value");
        default:
            return usageError("unknown option");
        }
    }
    arguments.pages.assign(argv + optind, argv + argc);
    if (arguments.output.empty())
        return usageError("no output file (-o OUT.pdf)");
    if (arguments.pages.empty())
        return usageError("no page files");

    const orl::PdfDocument document(arguments.pages, arguments.title);
    const orl::PdfResult result = document.Write(
        arguments.output, arguments.force ? orl::PdfDocument::Output::Replace : orl::PdfDocument::Output::Create);
    if (!result.Ok()) {
        std::fprintf(stderr, "orlpdf: %s\n", result.Message().c_str());
        return kFailed;
    }
    return kWritten;
}
