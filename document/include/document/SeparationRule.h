// What separates the documents of one scanned stack: patch sheets, barcode cover sheets, or both,
// and which barcodes count (those whose whole text matches a regular expression; any by default).
#pragma once

#include <document/PageMarks.h>

#include <optional>
#include <regex>
#include <string>
#include <string_view>

namespace orl {

class SeparationRule {
public:
    // No separation: the stack is one document.
    SeparationRule() = default;

    // "patch", "barcode" or both, separated by a comma ("patch,barcode"); empty for none. Nothing
    // for any other word.
    static std::optional<SeparationRule> Parse(std::string_view words);
    // ECMAScript syntax, matched against a barcode's whole text; false when it is no valid
    // expression (the rule is left as it was).
    bool SetBarcodePattern(const std::string& pattern);

    bool ByPatch() const { return m_byPatch; }
    bool ByBarcode() const { return m_byBarcode; }
    // The text of the page's first barcode that counts, if any.
    std::optional<std::string> CountingBarcode(const PageMarks& marks) const;

private:
    bool m_byPatch = false;
    bool m_byBarcode = false;
    std::optional<std::regex> m_pattern;
};

} // namespace orl
