#include "TextLayer.h"

#include "CjkScript.h"
#include "GlyphlessFont.h"

#include <base/Utf8Text.h>

#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orl {

namespace {

// A ToUnicode map's bfrange block holds at most 100 ranges.
constexpr int kRangesPerBlock = 100;
constexpr char16_t kReplacement = 0xFFFD;

std::string number(double value) {
    return QUtil::double_to_string(value, 3, true);
}

// The character codes of a word: its UTF-16, one code a character. The font maps codes of one unit
// only, so a character beyond the basic plane is drawn as U+FFFD; control characters are left out.
std::u16string codesOf(const std::string& word) {
    const std::optional<std::u16string> utf16 = Utf8Text::ToUtf16(word);
    std::u16string codes;
    if (!utf16)
        return codes;
    for (std::size_t i = 0; i < utf16->size(); ++i) {
        const char16_t c = (*utf16)[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            codes += kReplacement;
            ++i;
        } else if (c >= 0x20 && !(c >= 0xDC00 && c <= 0xDFFF)) {
            codes += c;
        }
    }
    return codes;
}

std::string hexOf(const std::u16string& codes) {
    std::string hex = "<";
    char unit[5];
    for (const char16_t c : codes) {
        std::snprintf(unit, sizeof unit, "%04X", static_cast<unsigned>(c));
        hex += unit;
    }
    return hex + ">";
}

// Every code maps to itself, except the surrogates, which no code is.
std::string toUnicodeMap() {
    std::vector<std::string> ranges;
    char range[32];
    for (unsigned high = 0; high <= 0xFF; ++high) {
        if (high >= 0xD8 && high <= 0xDF)
            continue;
        std::snprintf(range, sizeof range, "<%02X00> <%02XFF> <%02X00>\n", high, high, high);
        ranges.emplace_back(range);
    }
    std::string map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (std::size_t first = 0; first < ranges.size(); first += kRangesPerBlock) {
        const std::size_t last = std::min(ranges.size(), first + kRangesPerBlock);
        map += std::to_string(last - first) + " beginbfrange\n";
        for (std::size_t i = first; i < last; ++i)
            map += ranges[i];
        map += "endbfrange\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

QPDFObjectHandle fontDescriptor(QPDF& pdf) {
    auto program = QPDFObjectHandle::newStream(&pdf, std::string(GlyphlessFont::Program()));
    program.getDict().replaceKey("/Length1",
                                 QPDFObjectHandle::newInteger(static_cast<long long>(GlyphlessFont::Program().size())));
    auto descriptor = QPDFObjectHandle::parse("<< /Type /FontDescriptor /FontName /GlyphLessFont /Flags 5"
                                              " /FontBBox [0 0 500 1000] /ItalicAngle 0 /Ascent 1000"
                                              " /Descent -1 /CapHeight 1000 /StemV 80 >>");
    descriptor.replaceKey("/FontFile2", program);
    return pdf.makeIndirectObject(descriptor);
}

QPDFObjectHandle cidFont(QPDF& pdf) {
    // Every code is drawn with glyph 1; .notdef (glyph 0) is never used.
    std::string everyCodeToGlyph1;
    everyCodeToGlyph1.reserve(2 * 0x10000);
    for (unsigned code = 0; code <= 0xFFFF; ++code)
        everyCodeToGlyph1 += std::string("\0\1", 2);
    auto font = QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /GlyphLessFont"
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW " +
        std::to_string(GlyphlessFont::kAdvance) + " >>");
    font.replaceKey("/FontDescriptor", fontDescriptor(pdf));
    font.replaceKey("/CIDToGIDMap", QPDFObjectHandle::newStream(&pdf, everyCodeToGlyph1));
    return pdf.makeIndirectObject(font);
}

// Text drawn in one go, stretched across its box: a word of Latin (or other spaced) script, or a run of
// Chinese characters. The engine's boxes of single Chinese characters are rough, but the characters
// are all as wide as their em: spread evenly over the run's box, each lands on its own picture.
struct Run {
    std::u16string codes;
    int left = 0;
    int right = 0;
    bool spaceAfter = false;
};

std::vector<Run> runsOf(const std::vector<RecognisedWord>& words) {
    std::vector<Run> runs;
    bool previousContinued = false;
    for (const RecognisedWord& word : words) {
        const std::u16string codes = codesOf(word.text);
        if (codes.empty())
            continue;
        // Chinese characters join whether or not the engine made them one word.
        if (!runs.empty() && CjkScript::Has(runs.back().codes.back()) && CjkScript::Has(codes.front())) {
            runs.back().codes += codes;
            runs.back().right = std::max(runs.back().right, word.box.right);
        } else {
            if (!runs.empty())
                runs.back().spaceAfter = !previousContinued;
            runs.push_back(Run{codes, word.box.left, word.box.right, false});
        }
        previousContinued = word.continued;
    }
    return runs;
}

// Places one line's words in page space.
class LineWriter {
public:
    LineWriter(const RecognisedLine& line, double scaleX, double scaleY, double heightPoints)
        : m_line(line), m_scaleX(scaleX), m_scaleY(scaleY), m_heightPoints(heightPoints) {
        // A turned line's box is taller than its text by the rise across it.
        const double rise = std::abs(line.slope) * line.box.Width();
        const double textHeight = std::max(line.box.Height() - rise, line.box.Height() / 2.0);
        m_fontSize = std::max(textHeight * m_scaleY, 0.1);
    }

    std::string Operators() const {
        std::string out = std::string(TextLayer::kFontResource) + " " + number(m_fontSize) + " Tf\n";
        // One straight baseline for the whole line, where it crosses the line's middle: text
        // extraction then reads it as one line, not as steps that mingle with the next line's.
        const std::string baseline = number(BaselineAt((m_line.box.left + m_line.box.right) / 2.0));
        const std::vector<Run> runs = runsOf(m_line.words);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const Run& run = runs[i];
            const Run* next = i + 1 < runs.size() ? &runs[i + 1] : nullptr;
            // A run joined to the next reaches it, so no gap reads as a space between them.
            const int right = next && !run.spaceAfter ? std::max(next->left, run.left + 1) : run.right;
            out += "1 0 0 1 " + number(run.left * m_scaleX) + " " + baseline + " Tm\n";
            out += Stretched(run.codes, std::max(right - run.left, 1));
            if (next && run.spaceAfter)
                out += Stretched(u" ", std::max(next->left - run.right, 1));
        }
        return out;
    }

private:
    // The page-space baseline under the line's text at pixel column x: the text stands on the line
    // box's bottom, which follows the line's slope on a tilted page.
    double BaselineAt(double x) const {
        const PixelBox& box = m_line.box;
        const double above = m_line.slope > 0 ? m_line.slope * (box.right - x) : -m_line.slope * (x - box.left);
        return m_heightPoints - (box.bottom - std::max(0.0, above)) * m_scaleY;
    }

    // The codes shown at the current point, stretched to `pixels` across.
    std::string Stretched(const std::u16string& codes, int pixels) const {
        const double natural = codes.size() * GlyphlessFont::kAdvance / 1000.0 * m_fontSize;
        const double scale = 100.0 * pixels * m_scaleX / natural;
        return number(scale) + " Tz " + hexOf(codes) + " Tj\n";
    }

    const RecognisedLine& m_line;
    double m_scaleX;
    double m_scaleY;
    double m_heightPoints;
    double m_fontSize = 0;
};

} // namespace

QPDFObjectHandle TextLayer::Font(QPDF& pdf) {
    auto font = QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type0 /BaseFont /GlyphLessFont"
                                        " /Encoding /Identity-H >>");
    font.replaceKey("/DescendantFonts", QPDFObjectHandle::newArray({cidFont(pdf)}));
    font.replaceKey("/ToUnicode", QPDFObjectHandle::newStream(&pdf, toUnicodeMap()));
    return pdf.makeIndirectObject(font);
}

std::string TextLayer::Content(const RecognisedPage& page, double widthPoints, double heightPoints) {
    if (page.lines.empty() || page.width <= 0 || page.height <= 0)
        return {};
    const double scaleX = widthPoints / page.width;
    const double scaleY = heightPoints / page.height;
    std::string out = "q BT 3 Tr\n";
    for (const RecognisedLine& line : page.lines)
        out += LineWriter(line, scaleX, scaleY, heightPoints).Operators();
    return out + "ET Q\n";
}

} // namespace orl
