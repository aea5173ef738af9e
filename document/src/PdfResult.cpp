/*
 * Builds failed results and words them as "file: reason"; a successful result has an empty
 * message.
 */
#include <document/PdfResult.h>

namespace orl {

std::string PdfResult::Message() const {
    if (Ok())
        return {};
    return file + ": " + reason;
}

PdfResult PdfResult::Failure(Status status, std::string file, std::string reason) {
    PdfResult result;
    result.status = status;
    result.file = std::move(file);
    result.reason = std::move(reason);
    return result;
}

} // namespace orl
