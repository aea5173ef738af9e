// Separator marks on a table of drawn pages as a scanner writes them: patch sheets at several
// resolutions, in bilevel G4 and grey or colour JPEG, straight, turned and fed upside down; barcode
// cover sheets; and pages of ruled tables and heavy rules, which carry no mark.
#include "TestSheet.h"

#include <document/PageMarksReader.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using orl::PageBarcode;
using orl::PatchCode;
using orl::test::Feed;
using orl::test::PageFile;
using orl::test::TestSheet;

// A patch sheet: the code near its leading edge, its name printed below.
TestSheet PatchSheet(const std::string& pattern) {
    TestSheet sheet(5, 4);
    sheet.PatchCode(pattern, 0.7, 0.6, 3.6);
    sheet.Text(1.5, 2.4, 2, 2);
    return sheet;
}

TestSheet CoverSheet(const std::string& format, const std::string& text, double module) {
    TestSheet sheet(5, 4);
    sheet.Text(0.5, 0.5, 4, 2);
    sheet.Barcode(format, text, 1, 1.4, module);
    return sheet;
}

// A form: a table of thin rules with print in its cells, a double rule under its head.
TestSheet RuledTable() {
    TestSheet sheet(5, 4);
    for (int row = 0; row <= 8; ++row)
        sheet.Box(0.4, 0.5 + row * 0.35, 4.2, 0.015);
    sheet.Box(0.4, 0.56, 4.2, 0.015);
    for (int column = 0; column <= 4; ++column)
        sheet.Box(0.4 + column * 1.05, 0.5, 0.015, 2.8);
    for (int row = 0; row < 8; ++row)
        sheet.Text(0.5, 0.62 + row * 0.35, 3.9, 1);
    return sheet;
}

// Letterhead bands and heavy rules: a thick band, a bar and space pattern of narrow rules, three
// wide bars, each as long as a patch code but without its proportions.
TestSheet HeavyRules() {
    TestSheet sheet(5, 4);
    sheet.Box(0.3, 0.3, 4.4, 0.5);
    sheet.PatchCode("00000", 0.3, 1.0, 4.4);
    sheet.PatchCode("111", 0.3, 2.0, 4.4);
    sheet.PatchCode("0", 0.3, 2.9, 4.4);
    sheet.PatchCode("1", 0.3, 3.1, 4.4);
    sheet.Text(0.5, 3.45, 4, 1);
    return sheet;
}

struct PageCase {
    std::string name;
    TestSheet sheet;
    PageFile file;
    Feed feed;
    std::optional<PatchCode> patch;
    std::vector<PageBarcode> barcodes;
};

const char* Ending(PageFile file) {
    return file == PageFile::G4 ? ".tif" : ".jpg";
}

std::vector<PageCase> Pages() {
    std::vector<PageCase> pages;
    const struct {
        const char* pattern;
        PatchCode code;
    } separators[] = {{"1001", PatchCode::Patch2}, {"1010", PatchCode::Patch3}, {"0101", PatchCode::PatchT}};
    const struct {
        const char* name;
        double turn;
        bool upsideDown;
    } feeds[] = {{"straight", 0, false}, {"turned", 2, false}, {"upsideDown", 0, true}};
    for (const auto& separator : separators)
        for (const int dpi : {200, 300})
            for (const PageFile file : {PageFile::G4, PageFile::GreyJpeg})
                for (const auto& feed : feeds)
                    pages.push_back({std::string("patch") + separator.pattern + "-" + std::to_string(dpi) +
                                         (file == PageFile::G4 ? "-g4-" : "-grey-") + feed.name,
                                     PatchSheet(separator.pattern), file, {dpi, feed.turn, feed.upsideDown},
                                     separator.code, {}});
    // The other codes, and the ends of the range of resolutions and turns.
    pages.push_back({"patch1-150-colour-turned3", PatchSheet("1100"), PageFile::ColourJpeg, {150, 3, false},
                     PatchCode::Patch1, {}});
    pages.push_back({"patch4-150-grey-turnedBack3", PatchSheet("0110"), PageFile::GreyJpeg, {150, -3, false},
                     PatchCode::Patch4, {}});
    pages.push_back({"patch6-600-g4-upsideDown-turned", PatchSheet("0011"), PageFile::G4, {600, 1.5, true},
                     PatchCode::Patch6, {}});
    pages.push_back({"patchT-600-colour-upsideDown-turned3", PatchSheet("0101"), PageFile::ColourJpeg, {600, -3, true},
                     PatchCode::PatchT, {}});
    pages.push_back({"code128-200-g4", CoverSheet("Code128", "DOC-0001", 0.015), PageFile::G4, {200},
                     std::nullopt, {{"Code128", "DOC-0001"}}});
    pages.push_back({"code128-300-grey-upsideDown", CoverSheet("Code128", "DOC-0002", 0.013), PageFile::GreyJpeg,
                     {300, 0, true}, std::nullopt, {{"Code128", "DOC-0002"}}});
    pages.push_back({"qr-200-g4-turned", CoverSheet("QRCode", "../../x", 0.03), PageFile::G4, {200, 2, false},
                     std::nullopt, {{"QRCode", "../../x"}}});
    pages.push_back({"qr-300-colour-chinese", CoverSheet("QRCode", "合同/2024-17", 0.025), PageFile::ColourJpeg,
                     {300}, std::nullopt, {{"QRCode", "合同/2024-17"}}});
    pages.push_back({"datamatrix-200-g4-turned", CoverSheet("DataMatrix", "DOC-0003", 0.02), PageFile::G4,
                     {200, 2, false}, std::nullopt, {{"DataMatrix", "DOC-0003"}}});
    pages.push_back({"datamatrix-300-grey-upsideDown", CoverSheet("DataMatrix", "INV/2024-9", 0.015),
                     PageFile::GreyJpeg, {300, 0, true}, std::nullopt, {{"DataMatrix", "INV/2024-9"}}});
    pages.push_back({"code39-200-grey", CoverSheet("Code39", "A12345", 0.015), PageFile::GreyJpeg, {200},
                     std::nullopt, {{"Code39", "A12345"}}});
    for (const int dpi : {200, 300})
        for (const PageFile file : {PageFile::G4, PageFile::GreyJpeg}) {
            const std::string how = std::to_string(dpi) + (file == PageFile::G4 ? "-g4" : "-grey");
            pages.push_back({"table-" + how, RuledTable(), file, {dpi}, std::nullopt, {}});
            pages.push_back({"rules-" + how, HeavyRules(), file, {dpi, 1, false}, std::nullopt, {}});
        }
    return pages;
}

std::filesystem::path Folder() {
    // Of this process: other builds on the machine run the same test at the same time.
    return std::filesystem::path(testing::TempDir()) / ("document_page_marks." + std::to_string(getpid()));
}

TEST(PageMarksReader, EveryDrawnPageIsRecognisedAsItIs) {
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    const orl::PageMarksReader reader;
    for (const PageCase& page : Pages()) {
        const auto path = Folder() / (page.name + Ending(page.file));
        page.sheet.Save(path, page.file, page.feed);
        const std::optional<orl::PageMarks> marks = reader.Read(path.string());
        ASSERT_TRUE(marks) << page.name;
        EXPECT_EQ(marks->patch, page.patch) << page.name << ": found patch "
                                            << (marks->patch ? orl::PatchCodeName(*marks->patch) : "none");
        EXPECT_EQ(marks->barcodes, page.barcodes) << page.name << ": found " << marks->barcodes.size() << " barcodes";
    }
    std::filesystem::remove_all(Folder());
}

TEST(PageMarksReader, AFileThatIsNoImageHasNoMarks) {
    std::filesystem::create_directories(Folder());
    const auto path = Folder() / "text.tif";
    std::ofstream(path) << "not an image";
    EXPECT_FALSE(orl::PageMarksReader().Read(path.string()));
    EXPECT_FALSE(orl::PageMarksReader().Read((Folder() / "missing.jpg").string()));
    std::filesystem::remove_all(Folder());
}

TEST(PageMarks, OnlyPatch2And3AndTSeparate) {
    for (const PatchCode code : {PatchCode::Patch2, PatchCode::Patch3, PatchCode::PatchT})
        EXPECT_TRUE((orl::PageMarks{code, {}}.IsSeparatorSheet())) << orl::PatchCodeName(code);
    for (const PatchCode code : {PatchCode::Patch1, PatchCode::Patch4, PatchCode::Patch6})
        EXPECT_FALSE((orl::PageMarks{code, {}}.IsSeparatorSheet())) << orl::PatchCodeName(code);
    EXPECT_FALSE((orl::PageMarks{std::nullopt, {{"QRCode", "x"}}}.IsSeparatorSheet()));
}

} // namespace
