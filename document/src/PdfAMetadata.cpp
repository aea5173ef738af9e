/*
 * Turns one title, producer name and moment into the strings a PDF needs to describe itself. Both
 * dates come from the same stored time through one shared routine, so the two notations cannot
 * disagree. The title is cleaned once, on construction, and the XML text escapes it again only
 * where markup needs it.
 */
#include "PdfAMetadata.h"

#include <cstdio>
#include <cstdlib>

namespace orl {

namespace {

// Works in a single pass, so the ampersand of an entity it has just written is not escaped again:
// "a<b" becomes "a&lt;b".
std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// XML cannot carry control characters; both places get the title without them.
std::string withoutControls(std::string text) {
    // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
    // negative there and count as controls. As unsigned values they are 0x80 or more and stay.
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return text;
}

} // namespace

PdfAMetadata::PdfAMetadata(std::string title, std::string producer, std::time_t created)
    : m_title(withoutControls(std::move(title))), m_producer(std::move(producer)), m_created(created) {}

// Splits the offset from UTC into sign, hours and minutes: -12600 seconds are -210 minutes,
// printed as minus, 03 and 30. The sign is printed on its own, so hours and minutes are taken from
// the absolute value.
std::string PdfAMetadata::Formatted(const char* dateFormat, const char* zoneFormat) const {
    std::tm local{};
    localtime_r(&m_created, &local);
    char date[32];
    std::strftime(date, sizeof date, dateFormat, &local);
    const long offset = local.tm_gmtoff / 60;
    char zone[16];
    std::snprintf(zone, sizeof zone, zoneFormat, offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
    return std::string(date) + zone;
}

std::string PdfAMetadata::PdfDate() const {
    return Formatted("D:%Y%m%d%H%M%S", "%c%02ld'%02ld'");
}

std::string PdfAMetadata::XmpDate() const {
    return Formatted("%Y-%m-%dT%H:%M:%S", "%c%02ld:%02ld");
}

std::string PdfAMetadata::Xmp() const {
    const std::string date = XmpDate();
    std::string title;
    // An empty title leaves the whole element out, just as the document information then has no
    // title entry.
    if (!m_title.empty())
        title = "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + xmlEscaped(m_title) +
                "</rdf:li></rdf:Alt></dc:title>\n";
    // The three escaped bytes are the UTF-8 byte order mark, which tells a reader the packet's
    // encoding. Part 2 with conformance B is the claim to be PDF/A-2b.
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "  <rdf:Description rdf:about=\"\"\n"
           "    xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"\n"
           "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
           "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
           "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
           "   <pdfaid:part>2</pdfaid:part>\n"
           "   <pdfaid:conformance>B</pdfaid:conformance>\n"
           "   <dc:format>application/pdf</dc:format>\n" +
           title + "   <xmp:CreateDate>" + date + "</xmp:CreateDate>\n" + "   <xmp:ModifyDate>" + date +
           "</xmp:ModifyDate>\n" + "   <xmp:MetadataDate>" + date + "</xmp:MetadataDate>\n" +
           "   <pdf:Producer>" + xmlEscaped(m_producer) + "</pdf:Producer>\n" +
           "  </rdf:Description>\n"
           " </rdf:RDF>\n"
           "</x:xmpmeta>\n"
           "<?xpacket end=\"w\"?>";
}

} // namespace orl
