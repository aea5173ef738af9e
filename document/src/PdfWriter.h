// The PDF/A-2b bytes of a document built with libqpdf: its page images, each under its text layer
// when it has one and set upright and straight when it has a turn, and the PDF/A marks, written into a durable file. The image data is read from
// the page files as it is written.
#pragma once

#include "PageImage.h"
#include "RecognisedPage.h"

#include <document/PagePose.h>

#include <optional>
#include <string>
#include <vector>

namespace orl {

class DurableFile;

class PdfWriter {
public:
    // 0, or the errno of the write that failed. Throws PageError for a page whose data cannot be
    // read, another std::exception when qpdf fails otherwise. A page's text, when it has a turn, was
    // read from its upright, straightened pixels.
    static int Write(const std::vector<PageImage>& images, const std::vector<std::optional<RecognisedPage>>& text,
                     const std::vector<PagePose>& turns, const std::string& title, DurableFile& file);
};

} // namespace orl
