/*
 * Makes file names from a pattern of plain text and field names in braces. Parse cuts the pattern
 * into pieces, and Expand joins those pieces in order with the values of one set of fields.
 * NameFor is the step that yields a usable name: it passes the expansion through SafeFileName and
 * turns to the default pattern when the chosen one cannot serve.
 */
#include <document/NameTemplate.h>

#include <document/SafeFileName.h>

#include <algorithm>
#include <array>
#include <utility>

namespace orl {

// kDefault.
NameTemplate::NameTemplate() : m_pieces{{Field::First, {}}, {Field::Text, "-"}, {Field::Last, {}}} {}

std::optional<NameTemplate> NameTemplate::Parse(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, Field>, 6> kFields{{
        {"first", Field::First},
        {"last", Field::Last},
        {"barcode", Field::Barcode},
        {"date", Field::Date},
        {"time", Field::Time},
        {"n", Field::Number},
    }};
    NameTemplate result;
    result.m_pieces.clear();
    while (!text.empty()) {
        const std::size_t open = text.find('{');
        // Without a further brace `open` is npos: substr then takes all the rest, and std::min
        // keeps remove_prefix within the text. For "a{n}" `open` is 1, so "a" becomes a piece and
        // the next pass starts at the brace.
        if (open != 0) {
            result.m_pieces.push_back({Field::Text, std::string(text.substr(0, open))});
            text.remove_prefix(std::min(open, text.size()));
            continue;
        }
        const std::size_t close = text.find('}');
        if (close == std::string_view::npos)
            return std::nullopt;
        // For "{n}-" `close` is 2: the name is the one character "n", and dropping three
        // characters leaves "-". An empty or unknown name refuses the whole pattern.
        const std::string_view name = text.substr(1, close - 1);
        const auto known = std::find_if(kFields.begin(), kFields.end(), [&](const auto& f) { return f.first == name; });
        if (known == kFields.end())
            return std::nullopt;
        result.m_pieces.push_back({known->second, {}});
        text.remove_prefix(close + 1);
    }
    if (result.m_pieces.empty())
        return std::nullopt;
    return result;
}

std::string NameTemplate::Expand(const NameFields& fields) const {
    std::string name;
    for (const Piece& piece : m_pieces) {
        char stamp[16] = {};
        switch (piece.field) {
        case Field::Text:
            name += piece.text;
            break;
        case Field::First:
            name += fields.first;
            break;
        case Field::Last:
            name += fields.last;
            break;
        case Field::Barcode:
            name += fields.barcode;
            break;
        case Field::Date:
            // strftime returns the number of characters written, so the string ends there and not
            // at the buffer's end.
            name += std::string(stamp, std::strftime(stamp, sizeof stamp, "%Y%m%d", &fields.when));
            break;
        case Field::Time:
            name += std::string(stamp, std::strftime(stamp, sizeof stamp, "%H%M%S", &fields.when));
            break;
        case Field::Number:
            name += std::to_string(fields.number);
            break;
        }
    }
    return name;
}

std::string NameTemplate::NameFor(const NameFields& fields) const {
    // A pattern that asks for a barcode the page lacks is replaced whole by the default one, so no
    // name is left with a gap.
    const bool wantsBarcode =
        std::any_of(m_pieces.begin(), m_pieces.end(), [](const Piece& p) { return p.field == Field::Barcode; });
    std::string name = SafeFileName::From(wantsBarcode && fields.barcode.empty() ? NameTemplate().Expand(fields)
                                                                                 : Expand(fields));
    return name.empty() ? SafeFileName::From(NameTemplate().Expand(fields)) : name;
}

} // namespace orl
