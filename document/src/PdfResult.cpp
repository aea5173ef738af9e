#include <document/PdfResult.h>

namespace orl {

std::string PdfResult::Message() const {
    if (Ok())
        return {};
    return file + ": " + reason;
}

PdfResult PdfResult::Failure(Status status, std::string file, std::string reason) {
    return PdfResult{status, std::move(file), std::move(reason)};
}

} // namespace orl
