/*
 * Reads which marks separate documents from a comma-separated list, and picks the barcode that
 * counts on a page.
 */
#include <document/SeparationRule.h>

namespace orl {

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<SeparationRule> SeparationRule::Parse(std::string_view words) {
    SeparationRule rule;
    // A blank list is valid and switches nothing on.
    if (Trimmed(words).empty())
        return rule;
    // "patch, barcode" sets both; an unknown or empty word, as after the comma in "patch,",
    // rejects the whole list.
    while (true) {
        const std::size_t comma = words.find(',');
        const std::string_view word = Trimmed(words.substr(0, comma));
        if (word == "patch")
            rule.m_byPatch = true;
        else if (word == "barcode")
            rule.m_byBarcode = true;
        else
            return std::nullopt;
        if (comma == std::string_view::npos)
            return rule;
        words.remove_prefix(comma + 1);
    }
}

bool SeparationRule::SetBarcodePattern(const std::string& pattern) {
    try {
        // Compiled aside first, so a malformed pattern leaves the previous one in force.
        std::regex compiled(pattern, std::regex::ECMAScript);
        m_pattern = std::move(compiled);
        return true;
    } catch (const std::regex_error&) {
        return false;
    }
}

// The first match in the page's order wins. The pattern has to cover the whole text: "A[0-9]+"
// accepts "A12" but not "xA12". Without a pattern, the first barcode counts.
std::optional<std::string> SeparationRule::CountingBarcode(const PageMarks& marks) const {
    for (const PageBarcode& barcode : marks.barcodes)
        if (!m_pattern || std::regex_match(barcode.text, *m_pattern))
            return barcode.text;
    return std::nullopt;
}

} // namespace orl
