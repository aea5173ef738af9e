// Splitting a stack into documents and naming their files: the separation rule, the separator on
// sequences of page marks, name templates, file names made safe from any barcode text, filing
// without replacing; then orlpdf on a drawn stack, split by patch sheets and by barcode cover sheets.
#include "PdfTestFiles.h"
#include "TestSheet.h"

#include <document/DocumentFiler.h>
#include <document/DocumentSeparator.h>
#include <document/NameTemplate.h>
#include <document/SafeFileName.h>
#include <document/SeparationRule.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace orl;
using orl::test::Feed;
using orl::test::PageFile;
using orl::test::TestSheet;
using Role = DocumentSeparator::Role;

const PageMarks kPlain{};
const PageMarks kPatch2{PatchCode::Patch2, {}};
const PageMarks kPatchT{PatchCode::PatchT, {}};
const PageMarks kPatch1{PatchCode::Patch1, {}};
// A page with one barcode and no patch code, so nothing but the barcode can sway the separator.
PageMarks Cover(const std::string& text) {
    return {std::nullopt, {{"Code128", text}}};
}

// The empty rule is valid and turns both ways of splitting off, which is why its result can be
// dereferenced. A blank after the comma is accepted; a trailing comma, another delimiter or
// capitals are not.
TEST(SeparationRule, ParsesItsWordsAndRefusesOthers) {
    EXPECT_FALSE(SeparationRule::Parse("")->ByPatch());
    EXPECT_FALSE(SeparationRule::Parse("")->ByBarcode());
    EXPECT_TRUE(SeparationRule::Parse("patch")->ByPatch());
    EXPECT_FALSE(SeparationRule::Parse("patch")->ByBarcode());
    const auto both = SeparationRule::Parse("barcode, patch");
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->ByPatch() && both->ByBarcode());
    for (const char* wrong : {"patches", "patch,", "patch;barcode", "PATCH"})
        EXPECT_FALSE(SeparationRule::Parse(wrong)) << wrong;
}

TEST(SeparationRule, TheBarcodeThatCountsMatchesThePatternWhole) {
    SeparationRule rule = *SeparationRule::Parse("barcode");
    // The order matters: without a pattern the first barcode counts, and once the pattern is set
    // the QR code fails it and the second one is taken.
    const PageMarks page{std::nullopt, {{"QRCode", "https://example.org/x"}, {"Code39", "DOC-17"}}};
    EXPECT_EQ(rule.CountingBarcode(page), std::string("https://example.org/x"));
    ASSERT_TRUE(rule.SetBarcodePattern("DOC-[0-9]+"));
    EXPECT_EQ(rule.CountingBarcode(page), std::string("DOC-17"));
    // The pattern fits the first six characters, but the trailing letter is left over, so a search
    // instead of a whole match would wrongly accept it.
    EXPECT_EQ(rule.CountingBarcode(Cover("DOC-17a")), std::nullopt);
    EXPECT_FALSE(rule.SetBarcodePattern("DOC-(")) << "an invalid expression is refused";
    EXPECT_EQ(rule.CountingBarcode(page), std::string("DOC-17")) << "and the rule keeps its pattern";
}

// One row of the table below. The roles run parallel to the pages, one for each Add, while the
// page numbers in the documents are positions in the whole stack from 0, separator sheets counted.
struct SeparationCase {
    const char* name;
    const char* rule;
    std::vector<PageMarks> pages;
    std::vector<Role> roles;
    // Each document's pages and barcode.
    std::vector<SeparatedDocument> documents;
};

// Used for the failure message: the documents are compared with == inside EXPECT_TRUE, which by
// itself would print only false.
std::string Describe(const std::vector<SeparatedDocument>& documents) {
    std::ostringstream out;
    for (const auto& d : documents) {
        out << "[";
        for (const auto page : d.pages)
            out << page << " ";
        out << d.barcode << "] ";
    }
    return out.str();
}

// In the patch row, sheets 0, 3, 4 and 7 separate, so the documents hold pages 1, 2 and 5, 6; page
// 6 carries Patch1, which does not split. In the barcode row the Patch2 sheet at position 4 is an
// ordinary page and stays in document B.
TEST(DocumentSeparator, SplitsByTheRule) {
    const Role P = Role::Page, F = Role::FirstPage, S = Role::SeparatorSheet;
    const std::vector<SeparationCase> cases = {
        {"off: one document", "", {kPlain, kPatch2, Cover("A")}, {F, P, P}, {{{0, 1, 2}, "A"}}},
        {"patch sheets end documents and are in none; repeated and leading sheets make no empty one",
         "patch",
         {kPatch2, kPlain, kPlain, kPatchT, kPatchT, kPlain, kPatch1, kPatch2},
         {S, F, P, S, S, F, P, S},
         {{{1, 2}, ""}, {{5, 6}, ""}}},
        {"patch only: a barcode starts nothing but names the document", "patch",
         {kPlain, Cover("A"), kPatch2, Cover("B")}, {F, P, S, F}, {{{0, 1}, "A"}, {{3}, "B"}}},
        {"cover sheets start documents and stay in them", "barcode",
         {kPlain, Cover("A"), kPlain, Cover("B"), kPatch2, kPlain},
         {F, F, P, F, P, P},
         {{{0}, ""}, {{1, 2}, "A"}, {{3, 4, 5}, "B"}}},
        {"both", "patch,barcode",
         {Cover("A"), kPlain, kPatch2, kPlain, Cover("B")},
         {F, P, S, F, F},
         {{{0, 1}, "A"}, {{3}, ""}, {{4}, "B"}}},
    };
    for (const SeparationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own separator, since page numbers and the open document carry over
        // from one Add to the next. The last document is there without any closing call.
        DocumentSeparator separator(*SeparationRule::Parse(c.rule));
        std::vector<Role> roles;
        for (const PageMarks& page : c.pages)
            roles.push_back(separator.Add(page));
        EXPECT_EQ(roles, c.roles);
        EXPECT_TRUE(separator.Documents() == c.documents) << Describe(separator.Documents());
    }
}

// A run of dots becomes one underscore and each slash another, so "../../x" gives four before the
// x. A single dot survives inside a name but not at its start. The two-byte control character
// gives one underscore, whereas each invalid byte gives its own. Empty text stays empty.
TEST(SafeFileName, KeepsAFileInsideItsFolder) {
    const std::pair<std::string, std::string> cases[] = {
        {"DOC-0001", "DOC-0001"},
        {"../../x", "____x"},
        {"a/b\\c", "a_b_c"},
        {".hidden", "_hidden"},
        {"...", "_"},
        {"v1.2", "v1.2"},
        {"a..b", "a_b"},
        {"tab\there\nline\x7f", "tab_here_line_"},
        {"c1\xc2\x85", "c1_"},
        {"bad\xff\xc0\xafutf8", "bad___utf8"},
        {"合同/2024", "合同_2024"},
        {"", ""},
    };
    for (const auto& [text, safe] : cases)
        EXPECT_EQ(SafeFileName::From(text), safe) << text;
    // Cut at a character's end.
    std::string longText;
    // Each character takes three bytes in UTF-8, 300 in all, so a size divisible by three shows
    // that none was split. The cut may therefore end just short of the limit, while the one-byte
    // letters below must reach it exactly.
    for (int i = 0; i < 100; ++i)
        longText += "字";
    const std::string cut = SafeFileName::From(longText);
    EXPECT_LE(cut.size(), SafeFileName::kMaxBytes);
    EXPECT_EQ(cut.size() % 3, 0u);
    EXPECT_EQ(SafeFileName::From(std::string(300, 'a')).size(), SafeFileName::kMaxBytes);
}

TEST(NameTemplate, FillsItsFieldsAndFallsBackWithoutABarcode) {
    NameFields fields{"00003", "00007", "DOC/1", 2, {}};
    // The tm fields count years from 1900 and months from 0, so month 11 is the December in
    // 20261206.
    fields.when.tm_year = 2026 - 1900;
    fields.when.tm_mon = 11;
    fields.when.tm_mday = 6;
    fields.when.tm_hour = 9;
    fields.when.tm_min = 5;
    fields.when.tm_sec = 7;
    EXPECT_EQ(NameTemplate().NameFor(fields), "00003-00007");
    EXPECT_EQ(NameTemplate::Parse("{barcode}")->NameFor(fields), "DOC_1");
    EXPECT_EQ(NameTemplate::Parse("scan {date}-{time} #{n} p{first}")->NameFor(fields), "scan 20261206-090507 #2 p00003");
    // Literal text of the template is cleaned as well: the two dots and the slash become one
    // underscore each.
    EXPECT_EQ(NameTemplate::Parse("../{n}")->NameFor(fields), "__2");
    fields.barcode.clear();
    // A missing barcode replaces the whole name by the default first-last form, not just its
    // field; otherwise the result would be "-20261206".
    EXPECT_EQ(NameTemplate::Parse("{barcode}-{date}")->NameFor(fields), "00003-00007");
    for (const char* wrong : {"{page}", "{first", "", "{}"})
        EXPECT_FALSE(NameTemplate::Parse(wrong)) << wrong;
}

// A small page with no mark; `height` tells the pages apart in a PDF.
void PlainPage(const std::filesystem::path& path, double height) {
    TestSheet sheet(3, height);
    sheet.Text(0.3, 0.3, 2.4, 2);
    sheet.Save(path, PageFile::G4, Feed{100});
}

TEST(DocumentFiler, NeverReplacesAFile) {
    test::ScratchFolder folder;
    PlainPage(folder / "00001.tif", 2);
    test::Shell("echo kept > " + test::Quoted((folder / "name.pdf").string()));
    test::Shell("echo kept > " + test::Quoted((folder / "name-2.pdf").string()));
    const PdfDocument document({(folder / "00001.tif").string()});
    // Both name.pdf and name-2.pdf are taken. Numbering starts at 2, so the first free name is
    // name-3.pdf.
    const FiledDocument filed = DocumentFiler::Write(document, folder.Path().string(), "name");
    EXPECT_TRUE(filed.result.Ok()) << filed.result.Message();
    EXPECT_EQ(filed.path, (folder / "name-3.pdf").string());
    EXPECT_EQ(test::ReadBytes(folder / "name.pdf"), "kept\n");
    EXPECT_EQ(test::ReadBytes(folder / "name-2.pdf"), "kept\n");
    // A folder that does not exist is reported as an output failure, not created.
    EXPECT_EQ(DocumentFiler::Write(document, (folder / "missing").string(), "name").result.status,
              PdfResult::Status::OutputFailed);
}

// The page heights of a PDF in points, as poppler reads them.
std::vector<int> PageHeights(const std::filesystem::path& pdf) {
    std::istringstream info(test::Shell("pdfinfo -f 1 -l 99 " + test::Quoted(pdf.string())).output);
    std::vector<int> heights;
    for (std::string line; std::getline(info, line);) {
        const auto at = line.find(" size: ");
        // Beginning with "Page " and a blank leaves out the "Pages:" line, and " size: " picks the
        // size among the lines for each page. The number after " x " is the height; the cast drops
        // its fraction, so 151.2 becomes 151.
        if (line.rfind("Page ", 0) == 0 && at != std::string::npos)
            heights.push_back(static_cast<int>(std::stod(line.substr(line.find(" x ", at) + 3))));
    }
    return heights;
}

// Captures standard output only, so messages on standard error cannot disturb the comparison of
// printed paths. The arguments go to the shell as they are; callers must quote paths and patterns.
test::CommandResult orlpdf(const std::string& arguments) {
    return test::Shell(std::string(ORLPDF_PROGRAM) + " " + arguments);
}

// Each name brings its leading blank, so the list can follow an option directly. The fixed four
// zeros give five digits only for counts up to 9.
std::string PageList(const test::ScratchFolder& folder, int count) {
    std::string list;
    for (int i = 1; i <= count; ++i)
        list += " " + test::Quoted((folder / ("0000" + std::to_string(i) + ".tif")).string());
    return list;
}

// Three documents of 2, 1 and 2 pages (2, 2.1, 2.2, 2.3, 2.4 in high) behind patch sheets T and 2.
TEST(orlpdfSeparate, PatchSheetsSplitAStackAndStayOutOfEveryDocument) {
    test::ScratchFolder folder;
    PlainPage(folder / "00001.tif", 2);
    PlainPage(folder / "00002.tif", 2.1);
    TestSheet patchT(4, 3);
    patchT.PatchCode("0101", 0.2, 0.3, 3.6);
    patchT.Save(folder / "00003.tif", PageFile::G4, Feed{150});
    PlainPage(folder / "00004.tif", 2.2);
    TestSheet patch2(4, 3);
    patch2.PatchCode("1001", 0.2, 0.3, 3.6);
    patch2.Save(folder / "00005.tif", PageFile::G4, Feed{150, 0, true});
    PlainPage(folder / "00006.tif", 2.3);
    PlainPage(folder / "00007.tif", 2.4);
    const auto out = folder / "out";
    std::filesystem::create_directory(out);
    const auto result = orlpdf("--separate patch -d " + test::Quoted(out.string()) + PageList(folder, 7));
    EXPECT_EQ(result.status, 0);
    const std::string o = out.string();
    // The paths come out one per line in stack order. Each name joins the numbers of the
    // document's first and last page, so 3 and 5, the patch sheets, appear in none.
    EXPECT_EQ(result.output, o + "/00001-00002.pdf\n" + o + "/00004-00004.pdf\n" + o + "/00006-00007.pdf\n");
    // At 72 points to the inch, 2 in gives 144 and 2.1 in gives 151.2, cut to 151. A patch sheet
    // left in a document would show up as 216.
    EXPECT_EQ(PageHeights(out / "00001-00002.pdf"), (std::vector<int>{144, 151}));
    EXPECT_EQ(PageHeights(out / "00004-00004.pdf"), (std::vector<int>{158}));
    EXPECT_EQ(PageHeights(out / "00006-00007.pdf"), (std::vector<int>{165, 172}));
}

// Cover sheets with a Code 128 and two QR codes; names by barcode, a barcode that climbs out of the
// folder or holds a slash stays a file inside it, and a name taken is not replaced.
TEST(orlpdfSeparate, CoverSheetsSplitAStackAndNameItsDocuments) {
    test::ScratchFolder folder;
    const std::pair<const char*, const char*> covers[] = {{"Code128", "DOC-1"}, {"QRCode", "../../x"}, {"QRCode", "A/B"}};
    int number = 1;
    for (const auto& [format, text] : covers) {
        TestSheet cover(4, 3);
        // Wrapping the literal in std::string compares the text; two plain char pointers would be
        // compared by address.
        cover.Barcode(format, text, 0.5, 0.5, format == std::string("QRCode") ? 0.04 : 0.02);
        // The counter advances twice in each round, so covers get the odd numbers and the plain
        // pages behind them the even ones.
        cover.Save(folder / ("0000" + std::to_string(number++) + ".tif"), PageFile::G4, Feed{200});
        PlainPage(folder / ("0000" + std::to_string(number++) + ".tif"), 2);
    }
    const auto out = folder / "out";
    std::filesystem::create_directory(out);
    test::Shell("echo kept > " + test::Quoted((out / "DOC-1.pdf").string()));
    // The single quotes keep the shell from touching the pattern and the braces. The pattern .+
    // accepts any of the three cover texts whole.
    const auto result =
        orlpdf("--separate patch,barcode --barcode '.+' --name '{barcode}' -d " + test::Quoted(out.string()) +
               PageList(folder, 6));
    EXPECT_EQ(result.status, 0);
    const std::string o = out.string();
    EXPECT_EQ(result.output, o + "/DOC-1-2.pdf\n" + o + "/____x.pdf\n" + o + "/A_B.pdf\n");
    EXPECT_EQ(test::ReadBytes(out / "DOC-1.pdf"), "kept\n");
    // Unlike a patch sheet, the cover stays as the first page: 3 in is 216 points, followed by the
    // plain page's 144.
    for (const char* name : {"DOC-1-2.pdf", "____x.pdf", "A_B.pdf"})
        EXPECT_EQ(PageHeights(out / name), (std::vector<int>{216, 144})) << name;
    // The input pages are still there and nothing was written beside them.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"00001.tif", "00002.tif", "00003.tif", "00004.tif",
                                                        "00005.tif", "00006.tif", "out"}));
}

// Status 2 marks a refused command line. The first three have an unknown rule word, a broken
// expression and an unknown name field; the fourth lacks the output folder, and the last gives
// both a folder and a single output file.
TEST(orlpdfSeparate, RefusesAWrongCommandLine) {
    for (const char* wrong : {"--separate pages -d .", "--separate patch --barcode '(' -d .",
                              "--separate patch --name '{page}' -d .", "--separate patch", "--separate patch -d . -o x.pdf"})
        EXPECT_EQ(orlpdf(std::string(wrong) + " page.tif").status, 2) << wrong;
}

} // namespace
