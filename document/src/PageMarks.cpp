/*
 * Gives patch codes their printed names and tells which of them mark a separator sheet: 2, 3 and
 * T.
 */
#include <document/PageMarks.h>

namespace orl {

std::string_view PatchCodeName(PatchCode code) {
    switch (code) {
    case PatchCode::Patch1:
        return "1";
    case PatchCode::Patch2:
        return "2";
    case PatchCode::Patch3:
        return "3";
    case PatchCode::Patch4:
        return "4";
    case PatchCode::Patch6:
        return "6";
    case PatchCode::PatchT:
        return "T";
    }
    // Reached by a value that no case names.
    return "?";
}

bool PageMarks::IsSeparatorSheet() const {
    return patch == PatchCode::Patch2 || patch == PatchCode::Patch3 || patch == PatchCode::PatchT;
}

} // namespace orl
