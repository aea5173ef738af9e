/*
 * Writes a document under the first free name in a folder: stem.pdf, then stem-2.pdf and so on up
 * to kMaxNames. Any result other than OutputExists ends the search; if every name is taken, the
 * last attempt is returned with that status.
 */
#include <document/DocumentFiler.h>

#include <sys/stat.h>

namespace orl {

namespace {

bool taken(const std::string& path) {
    // lstat does not follow links, so a dangling link also counts as taken.
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

} // namespace

FiledDocument DocumentFiler::Write(const PdfDocument& document, const std::string& folder, const std::string& stem,
                                   const std::function<void(const std::string& path)>& naming) {
    FiledDocument filed;
    for (int n = 1; n <= kMaxNames; ++n) {
        filed.path = folder + "/" + stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".pdf";
        if (naming && !taken(filed.path))
            naming(filed.path);
        // Create decides whether the name is free; the check above only spares `naming` a call for
        // a taken one.
        filed.result = document.Write(filed.path, PdfDocument::Output::Create);
        if (filed.result.status != PdfResult::Status::OutputExists)
            return filed;
    }
    return filed;
}

} // namespace orl
