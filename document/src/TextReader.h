// Reads the text of a document's pages before the document is written: as many workers as asked,
// each with an engine of its own that it keeps for every page it takes. A page's pixels live only
// while it is read; its lines and words are kept until the document is written.
#pragma once

#include "PageImage.h"
#include "RecognisedPage.h"

#include <document/PagePose.h>
#include <document/TextRecognition.h>

#include <optional>
#include <string>
#include <vector>

namespace orl {

struct ReadText {
    // Stopped on request: no page's text is to be used.
    bool stopped = false;
    // Debian packages of the languages whose data is missing: no page was read.
    std::vector<std::string> missingPackages;
    // One for each image, in order; nothing for a page that could not be read.
    std::vector<std::optional<RecognisedPage>> pages;
};

class TextReader {
public:
    // A page with a turn (`turns` may be shorter than `images`) is read set upright and straight.
    static ReadText Read(const std::vector<PageImage>& images, const std::vector<PagePose>& turns,
                         const TextRecognition& recognition);
};

} // namespace orl
