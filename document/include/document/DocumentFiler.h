// Files a document in a folder under a name of its own: "<stem>.pdf", else the first free of
// "<stem>-2.pdf", "<stem>-3.pdf", ...; an existing file is never replaced, also when another
// program takes a name between the look and the write (each name is tried by a durable create).
#pragma once

#include <document/PdfDocument.h>
#include <document/PdfResult.h>

#include <functional>
#include <string>

namespace orl {

struct FiledDocument {
    PdfResult result;
    // The file written, or the last one tried.
    std::string path;
};

class DocumentFiler {
public:
    // Names tried before giving up.
    static constexpr int kMaxNames = 10000;

    // `naming`, when set, hears each free name before the document is written under it, so that a
    // caller that records the name finishes the same file after a crash; names taken already are
    // passed over without it.
    static FiledDocument Write(const PdfDocument& document, const std::string& folder, const std::string& stem,
                               const std::function<void(const std::string& path)>& naming = {});
};

} // namespace orl
