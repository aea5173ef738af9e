// What became of a document: written, or why not, with the file at fault named.
#pragma once

#include <document/PagePose.h>

#include <string>
#include <vector>

namespace orl {

struct PdfResult {
    enum class Status {
        Written,
        // A page file is missing, unreadable, truncated or not an image the imaging API reads.
        BadPage,
        // The output exists and was not to be replaced.
        OutputExists,
        // The output could not be written (folder missing or read-only, disk full, ...).
        OutputFailed,
        // Text recognition was asked to stop: nothing was written.
        Stopped,
    };

    Status status = Status::Written;
    // The page file or the output at fault; empty when written.
    std::string file;
    // Why, in one English sentence without the file's name; empty when written.
    std::string reason;
    // Debian packages (e.g. "tesseract-ocr-chi-sim") whose language data was missing: the document
    // was then written without text (status Written).
    std::vector<std::string> missingLanguagePackages;
    // When straightened: how each image (page) was set upright and straight, in order.
    std::vector<PagePose> turns;

    bool Ok() const { return status == Status::Written; }
    // "<file>: <reason>", one line for a log or a message box; empty when written.
    std::string Message() const;

    static PdfResult Failure(Status status, std::string file, std::string reason);
};

} // namespace orl
