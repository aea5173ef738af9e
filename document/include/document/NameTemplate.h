// The name of a document's file from a template of fields: {first} and {last} (its first and last
// page's numbers), {barcode} (its first barcode), {date} (YYYYMMDD), {time} (HHMMSS) and {n} (its
// number in the scan, from 1). The result is a safe file name without its ending; a document without
// a barcode under a template that asks for one is named by the default template.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orl {

struct NameFields {
    std::string first;
    std::string last;
    // Empty when the document has none.
    std::string barcode;
    int number = 1;
    // Local time of the scan.
    std::tm when{};
};

class NameTemplate {
public:
    static constexpr std::string_view kDefault = "{first}-{last}";

    NameTemplate();
    // Nothing for a field not named above, a brace left open, or a template without any text.
    static std::optional<NameTemplate> Parse(std::string_view text);

    std::string NameFor(const NameFields& fields) const;

private:
    enum class Field { Text, First, Last, Barcode, Date, Time, Number };
    struct Piece {
        Field field;
        std::string text;
    };

    std::string Expand(const NameFields& fields) const;

    std::vector<Piece> m_pieces;
};

} // namespace orl
