// The command-line program as a user runs it: status 0 only when the document was written, one line
// naming the file otherwise, an existing output kept unless --force.
#include "PdfTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace orl::test;

CommandResult orlpdf(const std::string& arguments) {
    return Shell(std::string(ORLPDF_PROGRAM) + " " + arguments, true);
}

TEST(orlpdf, WritesTheDocumentAndAnswersHelpAndVersion) {
    ScratchFolder folder;
    Convert("-size 64x48 xc:gray40 -density 300 -units PixelsPerInch", folder / "00001.jpg");
    Convert("-size 64x48 xc:white -monochrome -compress Group4", folder / "00002.tif");
    const auto pdf = folder / "out.pdf";
    const auto written = orlpdf("-o " + Quoted(pdf.string()) + " --title 'Scan 7' " +
                                Quoted((folder / "00001.jpg").string()) + " " + Quoted((folder / "00002.tif").string()));
    EXPECT_EQ(written.status, 0) << written.output;
    EXPECT_EQ(written.output, "");
    const auto info = Shell("pdfinfo " + Quoted(pdf.string())).output;
    EXPECT_NE(info.find("Title:           Scan 7"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;

    EXPECT_EQ(orlpdf("--version").output, "orlpdf " ORL_VERSION "\n");
    const auto help = orlpdf("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("Usage: orlpdf -o OUT.pdf", 0), 0u) << help.output;
    EXPECT_EQ(orlpdf(Quoted((folder / "00001.jpg").string())).status, 2);
}

struct BadRun {
    const char* name;
    // Makes `page` in the folder from the good page `good.jpg`; the output `out.pdf` may exist.
    const char* make;
    // The file the one line names.
    const char* named;
};

TEST(orlpdf, BadInputGivesOneLineNamingTheFileAndWritesNothing) {
    const std::vector<BadRun> runs = {
        {"truncated JPEG", "head -c 1500 good.jpg > page", "page"},
        {"hostile TIFF", "cp " ORL_DOCUMENT_TEST_DATA "/test_ifd_loop_to_self.tif page", "page"},
        {"text named .jpg", "echo 'Dear sir,' > page", "page"},
        {"output exists", "cp good.jpg page && echo 'kept' > out.pdf", "out.pdf"},
    };
    for (const BadRun& run : runs) {
        SCOPED_TRACE(run.name);
        ScratchFolder folder;
        Convert("-seed 2 -size 120x90 plasma: -quality 90", folder / "good.jpg");
        ASSERT_EQ(Shell("cd " + Quoted(folder.Path().string()) + " && " + run.make).status, 0);
        const auto before = folder.Names();
        const auto existing = ReadBytes(folder / "out.pdf");
        const auto result = orlpdf("-o " + Quoted((folder / "out.pdf").string()) + " " +
                                   Quoted((folder / "good.jpg").string()) + " " + Quoted((folder / "page").string()));
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output.rfind("orlpdf: " + (folder / run.named).string() + ": ", 0), 0u) << result.output;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
        EXPECT_EQ(folder.Names(), before);
        EXPECT_EQ(ReadBytes(folder / "out.pdf"), existing);
    }
}

TEST(orlpdf, ForceReplacesAnExistingOutput) {
    ScratchFolder folder;
    Convert("-size 64x48 xc:gray40", folder / "page.jpg");
    Shell("echo 'old' > " + Quoted((folder / "out.pdf").string()));
    const auto result =
        orlpdf("--force -o " + Quoted((folder / "out.pdf").string()) + " " + Quoted((folder / "page.jpg").string()));
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(ReadBytes(folder / "out.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"out.pdf", "page.jpg"}));
}

// What pdftotext reads in a document, without the page ends after the last page's text.
std::string pdfText(const std::filesystem::path& pdf) {
    std::string text = Shell("pdftotext " + Quoted(pdf.string()) + " -").output;
    text.erase(text.find_last_not_of("\n\f") + 1);
    return text;
}

TEST(orlpdf, OcrMakesTheDocumentSearchableOrSaysWhichLanguageToInstall) {
    ScratchFolder folder;
    const auto page = folder / "00001.jpg";
    Convert("-size 900x140 xc:white -font DejaVu-Sans -pointsize 12 -density 300 -units PixelsPerInch "
            "-fill black -annotate +30+90 'Searchable pages for the archive' -colorspace Gray -quality 90",
            page);
    // A multi-page TIFF: its second frame is decoded by libtiff, not the imaging API.
    const auto frames = folder / "frames.tif";
    Convert(Quoted(page.string()) + " \\( -size 900x140 xc:white -font DejaVu-Sans -pointsize 12 -density 300 "
            "-units PixelsPerInch -fill black -annotate +30+90 'The second frame reads too' \\) -monochrome "
            "-compress Group4",
            frames);
    ScratchFolder onlyEnglish;
    std::filesystem::create_symlink("/usr/share/tesseract-ocr/5/tessdata/eng.traineddata", onlyEnglish / "eng.traineddata");
    const auto pdf = folder / "out.pdf";
    const std::string output = " --force -o " + Quoted(pdf.string()) + " " + Quoted(page.string());
    const struct {
        const char* name;
        std::string command;
        int status;
        std::string message;
        std::string text;
    } runs[] = {
        {"languages and jobs", "--ocr eng --jobs 1" + output, 0, "", "Searchable pages for the archive"},
        {"languages after =", "--ocr=eng" + output, 0, "", "Searchable pages for the archive"},
        {"every frame", "--ocr eng --force -o " + Quoted(pdf.string()) + " " + Quoted(frames.string()), 0, "",
         "Searchable pages for the archive\n\n\fThe second frame reads too"},
        {"default languages, Chinese missing",
         "TESSDATA_PREFIX=" + Quoted(onlyEnglish.Path().string()) + " " ORLPDF_PROGRAM " --ocr" + output, 0,
         "orlpdf: language data missing, written without text: install the package tesseract-ocr-chi-sim\n", ""},
        {"jobs without ocr", "--jobs 2" + output, 2, "", ""},
        {"no jobs", "--ocr --jobs 0" + output, 2, "", ""},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        std::filesystem::remove(pdf);
        const bool fullCommand = run.command.rfind("TESSDATA_PREFIX", 0) == 0;
        const auto result = fullCommand ? Shell(run.command, true) : orlpdf(run.command);
        EXPECT_EQ(result.status, run.status) << result.output;
        if (run.status == 2) {
            EXPECT_FALSE(std::filesystem::exists(pdf));
            continue;
        }
        EXPECT_EQ(result.output, run.message);
        EXPECT_EQ(pdfText(pdf), run.text);
    }

    // Separated documents are read too.
    ScratchFolder separated;
    const auto filed = orlpdf("--separate patch --ocr eng -d " + Quoted(separated.Path().string()) + " " + Quoted(page.string()));
    EXPECT_EQ(filed.status, 0) << filed.output;
    EXPECT_EQ(pdfText(separated / "00001-00001.pdf"), "Searchable pages for the archive");
}

} // namespace
