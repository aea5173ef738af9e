// What a page carries that tells where documents begin and end: a patch code, barcodes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orl {

// The patch codes, named by what they print; read in feed order with a wide bar as 1:
// 1 `1100`, 2 `1001`, 3 `1010`, 4 `0110`, 6 `0011`, T `0101`.
enum class PatchCode { Patch1, Patch2, Patch3, Patch4, Patch6, PatchT };

// "1", "2", "3", "4", "6" or "T".
std::string_view PatchCodeName(PatchCode code);

struct PageBarcode {
    // "Code39", "Code128", "QRCode" or "DataMatrix".
    std::string format;
    // UTF-8, as the symbol encodes it: not yet fit for a file name.
    std::string text;

    bool operator==(const PageBarcode&) const = default;
};

struct PageMarks {
    std::optional<PatchCode> patch;
    // In the order they were found.
    std::vector<PageBarcode> barcodes;

    // A patch sheet 2, 3 or T: it ends the document before it and belongs to none.
    bool IsSeparatorSheet() const;
};

} // namespace orl
