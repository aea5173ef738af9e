// The PDF/A-2b bytes of a document built with libqpdf: its page images, each under its text layer
// when it has one, and the PDF/A marks, written into a durable file. The image data is read from
// the page files as it is written.
#pragma once

#include "PageImage.h"
#include "RecognisedPage.h"

#include <optional>
#include <string>
#include <vector>

namespace orl {

class DurableFile;

class PdfWriter {
public:
    // 0, or the errno of the write that failed. Throws PageError for a page whose data cannot be
    // read, another std::exception when qpdf fails otherwise.
    static int Write(const std::vector<PageImage>& images, const std::vector<std::optional<RecognisedPage>>& text,
                     const std::string& title, DurableFile& file);
};

} // namespace orl
