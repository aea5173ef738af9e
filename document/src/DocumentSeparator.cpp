/*
 * Assigns pages to documents one at a time, in page order, with `m_open` telling whether the next
 * page may join the last document.
 */
#include <document/DocumentSeparator.h>

namespace orl {

DocumentSeparator::Role DocumentSeparator::Add(const PageMarks& marks) {
    // Separator sheets use up an index too, so page numbers match the scanned sequence.
    const std::size_t page = m_nextPage++;
    if (m_rule.ByPatch() && marks.IsSeparatorSheet()) {
        m_open = false;
        return Role::SeparatorSheet;
    }
    const std::optional<std::string> barcode = m_rule.CountingBarcode(marks);
    const bool starts = !m_open || (m_rule.ByBarcode() && barcode);
    if (starts)
        m_documents.push_back({});
    m_open = true;
    SeparatedDocument& document = m_documents.back();
    document.pages.push_back(page);
    // A later page can still supply the barcode if the earlier ones had none.
    if (document.barcode.empty() && barcode)
        document.barcode = *barcode;
    return starts ? Role::FirstPage : Role::Page;
}

} // namespace orl
