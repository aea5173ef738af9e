// Splits the pages of one scan into documents, page after page as they come, by a separation rule:
// a patch sheet (2, 3 or T) ends the document before it and belongs to none; a page with a barcode
// that counts starts a new document as its first page (a cover sheet). Pages are numbered by their
// place in the scan, from 0.
#pragma once

#include <document/PageMarks.h>
#include <document/SeparationRule.h>

#include <cstddef>
#include <string>
#include <vector>

namespace orl {

struct SeparatedDocument {
    std::vector<std::size_t> pages;
    // The first barcode of the document that counts; empty when it has none.
    std::string barcode;

    bool operator==(const SeparatedDocument&) const = default;
};

class DocumentSeparator {
public:
    enum class Role {
        // A page of the current document.
        Page,
        // The page that starts a document.
        FirstPage,
        // A separator sheet, in no document.
        SeparatorSheet,
    };

    explicit DocumentSeparator(SeparationRule rule) : m_rule(std::move(rule)) {}

    // The next page of the scan and what it is.
    Role Add(const PageMarks& marks);
    // The documents so far, in order; the last one grows while pages come.
    const std::vector<SeparatedDocument>& Documents() const { return m_documents; }

private:
    SeparationRule m_rule;
    std::vector<SeparatedDocument> m_documents;
    std::size_t m_nextPage = 0;
    // Whether the next ordinary page belongs to the last document.
    bool m_open = false;
};

} // namespace orl
