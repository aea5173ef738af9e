// The image data of a document's pages, handed to qpdf as it writes each image: passed-through bytes
// read from the page files, decoded pages compressed with Flate. One page at a time is in memory.
#pragma once

#include "PageError.h"
#include "PageImage.h"

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <optional>
#include <vector>

namespace orl {

class PageStreams : public QPDFObjectHandle::StreamDataProvider {
public:
    void Add(QPDFObjGen stream, PageImage image);

    void provideStreamData(QPDFObjGen const& stream, Pipeline* out) override;

    // The first page that failed while its data was written; qpdf may wrap what was thrown.
    const std::optional<PageError>& Failure() const { return m_failure; }

private:
    void WriteImage(const PageImage& image, Pipeline& out);

    std::map<QPDFObjGen, PageImage> m_images;
    std::optional<PageError> m_failure;
    std::vector<unsigned char> m_buffer;
};

} // namespace orl
