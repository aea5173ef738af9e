// A PDF/A-2b document made of page files, one page each, in order. JPEG pages and single-strip
// CCITT G4 pages go in as their own bytes; any other image the imaging API reads goes in without
// loss; straightened, when asked, without touching those bytes. The pages are read while the PDF is written, so memory does not grow with their number. A
// bad page fails the whole document and leaves no PDF behind. With text recognition, each page gets an
// invisible text layer over its picture, so the document can be searched and its text copied.
#pragma once

#include <document/PdfResult.h>
#include <document/TextRecognition.h>

#include <string>
#include <vector>

namespace orl {

class PdfDocument {
public:
    // How the output is put under its name.
    enum class Output {
        // Only when the name is free; an existing file is never replaced.
        Create,
        // Replaces an existing file atomically.
        Replace,
    };

    PdfDocument() = default;
    explicit PdfDocument(std::vector<std::string> pages, std::string title = {});

    void AddPage(std::string path) { m_pages.push_back(std::move(path)); }
    // UTF-8; shown by readers as the document's title.
    void SetTitle(std::string title) { m_title = std::move(title); }
    const std::vector<std::string>& Pages() const { return m_pages; }
    const std::string& Title() const { return m_title; }
    void SetTextRecognition(TextRecognition recognition) { m_recognition = std::move(recognition); }
    const TextRecognition& Recognition() const { return m_recognition; }
    // Each page set upright by its own /Rotate and straightened by drawing its image turned back by
    // its tilt, the image's bytes unchanged; a page whose turn is unclear stays as scanned. The
    // text is then read from the straightened page.
    void SetStraightening(bool straighten) { m_straighten = straighten; }
    bool Straightening() const { return m_straighten; }

    // Writes the document to `path` (durably: whole or absent). Safe to call from any thread.
    PdfResult Write(const std::string& path, Output mode = Output::Create) const;

private:
    std::vector<std::string> m_pages;
    std::string m_title;
    TextRecognition m_recognition;
    bool m_straighten = false;
};

} // namespace orl
