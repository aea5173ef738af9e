// What a PDF/A-2b document says about itself, once for the document information and once as XMP
// metadata, in agreement: title, producer, creation and modification date.
#pragma once

#include <ctime>
#include <string>

namespace orl {

class PdfAMetadata {
public:
    PdfAMetadata(std::string title, std::string producer, std::time_t created);

    const std::string& Title() const { return m_title; }
    const std::string& Producer() const { return m_producer; }
    // D:YYYYMMDDHHmmSS+HH'mm', in local time.
    std::string PdfDate() const;
    // YYYY-MM-DDTHH:mm:SS+HH:mm, the same moment.
    std::string XmpDate() const;
    // The XMP packet, UTF-8.
    std::string Xmp() const;

private:
    std::string Formatted(const char* dateFormat, const char* zoneFormat) const;

    std::string m_title;
    std::string m_producer;
    std::time_t m_created;
};

} // namespace orl
