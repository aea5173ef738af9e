#include <document/DocumentFiler.h>

namespace orl {

FiledDocument DocumentFiler::Write(const PdfDocument& document, const std::string& folder, const std::string& stem) {
    FiledDocument filed;
    for (int n = 1; n <= kMaxNames; ++n) {
        filed.path = folder + "/" + stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".pdf";
        filed.result = document.Write(filed.path, PdfDocument::Output::Create);
        if (filed.result.status != PdfResult::Status::OutputExists)
            return filed;
    }
    return filed;
}

} // namespace orl
