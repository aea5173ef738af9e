// Pages set upright and straight: pages of known text (Chinese, English, a short letter, a form, a
// photograph, blank sheets), fed turned and tilted by known amounts, as G4 and JPEG at 200 and 300
// dpi; their turn found within tolerance, the unclear ones left as scanned; and a straightened
// document: its images' bytes passed through, its text in line order, still PDF/A.
#include "FedSheet.h"
#include "PdfTestFiles.h"

#include <document/PagePoseReader.h>
#include <document/PdfDocument.h>

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cmath>

namespace {

using orl::PagePose;
using orl::PagePoseReader;
using orl::PdfDocument;
using orl::PdfResult;
using namespace orl::test;

// In degrees, either way: a sheet fed at 1.3 passes with a found tilt between -1.35 and -1.25. The
// reader's test and the document's test share it.
constexpr double kTiltTolerance = 0.05;

// The flags come last and default to true, so a table row with one trailing false loosens the
// orientation check alone, and two loosen the tilt check as well.
struct Case {
    const char* name;
    SheetContent content;
    Feeding feeding;
    // Whether the page carries enough evidence that its turn must be found; otherwise it may be left
    // as scanned, but never turned wrongly.
    bool orientationKnown = true;
    // When false, a found tilt of 0 passes too, but a tilt that is neither 0 nor the right one
    // still fails.
    bool tiltKnown = true;
};

TEST(PagePoseReader, FindsTheTurnOfPagesFedTurnedAndTiltedAndLeavesUnclearOnesAsScanned) {
    using enum SheetContent;
    const PageFile g4 = PageFile::G4, jpeg = PageFile::GreyJpeg;
    // The inner braces fill Feeding in its declared order: file, dpi, quarter turns, degrees, dark
    // border. So {jpeg, 300, 0, 1.5, 0.3} is an upright sheet tilted 1.5 degrees with 0.3 inches
    // of dark round it.
    const Case cases[] = {
        {"English upright", English, {g4, 300, 0, 0}},
        {"English tilted", English, {jpeg, 200, 0, 2.5}},
        {"English upside down", English, {jpeg, 300, 2, -1.3}},
        {"English sideways", English, {g4, 200, 1, 4.2}},
        {"English other side, tilted too little", English, {g4, 300, 3, 0.06}},
        {"English at the range's end", English, {g4, 200, 0, -9.5}},
        {"Chinese tilted", Chinese, {g4, 300, 0, 1.3}, false},
        {"Chinese upside down", Chinese, {jpeg, 200, 2, -3}, false},
        {"Chinese sideways", Chinese, {g4, 200, 3, 0.7}, false},
        {"Short letter upside down", Letter, {jpeg, 300, 2, 0.7}, false},
        {"Form with rules", Form, {g4, 200, 0, -2}, false},
        {"Form with rules sideways", Form, {g4, 200, 3, -4.1}, false, false},
        {"Photograph on a dark feeder", Photo, {jpeg, 300, 0, 1.5, 0.3}, false, false},
        {"Blank back", Blank, {g4, 200, 0, 0}, false, false},
        {"Blank back on a dark feeder", Blank, {jpeg, 300, 0, 3, 0.3}, false, false},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder / (c.feeding.file == PageFile::G4 ? "page.tif" : "page.jpg");
        // The expected pose comes from the same Feeding that draws the page, so table rows hold no
        // expected values. Each round overwrites page.tif or page.jpg.
        TextPage(FedSheet::Lines(c.content), FedSheet::Layout(c.content, c.feeding)).Save(path, c.feeding.file);
        const PagePose found = PagePoseReader::Read(path.string());
        // The reader reports the correction, not the feeding: one quarter turn and 4.2 degrees
        // clockwise expect (4 - 1) % 4 = 3 quarter turns and a tilt of -4.2.
        const int quarterTurns = FedSheet::UprightQuarterTurns(c.feeding);
        // Tilts below the reader's own minimum are expected as exactly 0, so the 0.06 degree row
        // follows kMinTiltDegrees if that constant changes.
        const double tilt = std::abs(c.feeding.degrees) < PagePose::kMinTiltDegrees ? 0 : FedSheet::Tilt(c.feeding);
        if (c.orientationKnown)
            EXPECT_EQ(found.quarterTurns, quarterTurns);
        else
            EXPECT_TRUE(found.quarterTurns == 0 || found.quarterTurns == quarterTurns) << found.quarterTurns;
        // The loose branch accepts 0 or the true tilt within tolerance, which still catches a
        // straightening in the wrong direction.
        if (c.tiltKnown)
            EXPECT_NEAR(found.tiltDegrees, tilt, kTiltTolerance);
        else
            EXPECT_TRUE(found.tiltDegrees == 0 || std::abs(found.tiltDegrees - tilt) <= kTiltTolerance) << found.tiltDegrees;
    }
}

// No error is reported through the return value: a file that can't be used gives a pose with
// nothing to do, so the page goes on as scanned.
TEST(PagePoseReader, APageThatCannotBeReadIsLeftAsItIs) {
    ScratchFolder folder;
    Convert("-size 10x10 xc:white", folder / "tiny.png");
    std::filesystem::copy_file(folder / "tiny.png", folder / "cut.jpg");
    // The first 40 bytes hold the PNG signature and header (8 + 25 bytes) and the start of the
    // next chunk, so the file has a beginning but no picture. It also carries a .jpg name over PNG
    // bytes.
    std::filesystem::resize_file(folder / "cut.jpg", 40);
    for (const char* name : {"missing.tif", "cut.jpg", "tiny.png"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(PagePoseReader::Read((folder / name).string()).Any());
    }
}

TEST(PdfDocument, StraightenedPagesKeepTheirImagesBytesAndTheirTextReadsInLineOrder) {
    ScratchFolder folder;
    const std::vector<std::string> lines(FedSheet::English().begin(), FedSheet::English().begin() + 6);
    // Six baselines at 100, 200 and so on to 600 fit the height of 700. At 300 dpi the page is
    // 2400 x 72 / 300 = 576 by 700 x 72 / 300 = 168 points, the size looked for at the end of the
    // test.
    TextPageLayout layout{.width = 2400, .height = 700, .dpi = 300, .pixelSize = 50, .left = 60,
                          .firstBaseline = 100, .lineSpacing = 100, .turnDegrees = 1.3};
    TextPage(lines, layout).Save(folder / "00001.jpg", PageFile::GreyJpeg);
    // The same layout is changed for the second page, so both carry identical text and differ only
    // in feeding and file kind.
    layout.quarterTurns = 2;
    layout.turnDegrees = -0.8;
    TextPage(lines, layout).Save(folder / "00002.tif", PageFile::G4);
    const std::vector<std::string> pages = {(folder / "00001.jpg").string(), (folder / "00002.tif").string()};

    // Both passes read the same two page files. The first, without straightening, is the control:
    // it must report no turns at all.
    for (const bool straighten : {false, true}) {
        SCOPED_TRACE(straighten);
        PdfDocument document(pages);
        document.SetStraightening(straighten);
        orl::TextRecognition recognition;
        recognition.languages = "eng";
        document.SetTextRecognition(recognition);
        const auto pdf = folder / (straighten ? "straight.pdf" : "as-scanned.pdf");
        const PdfResult result = document.Write(pdf.string());
        ASSERT_TRUE(result.Ok()) << result.Message();

        // Tilted or not, the first page's lines read as printed.
        EXPECT_EQ(TextLines(pdf, 1), lines);
        // Nothing is claimed about the text of the second page here, since it stays upside down;
        // the remaining checks concern the straightened document alone.
        if (!straighten) {
            EXPECT_TRUE(result.turns.empty());
            continue;
        }
        EXPECT_EQ(TextLines(pdf, 2), lines);
        // One entry per page, in page order, each with the sign opposite to the feeding: 1.3 gives
        // -1.3 and -0.8 gives 0.8. A half turn is its own correction.
        ASSERT_EQ(result.turns.size(), 2u);
        EXPECT_EQ(result.turns[0].quarterTurns, 0);
        EXPECT_NEAR(result.turns[0].tiltDegrees, -1.3, kTiltTolerance);
        EXPECT_EQ(result.turns[1].quarterTurns, 2);
        EXPECT_NEAR(result.turns[1].tiltDegrees, 0.8, kTiltTolerance);

        // The qdf form without object streams writes dictionaries as plain text, so a simple
        // search finds the page's rotation entry.
        const std::string objects = Shell("qpdf --qdf --object-streams=disable " + Quoted(pdf.string()) + " -").output;
        EXPECT_NE(objects.find("/Rotate 180"), std::string::npos);
        // With these switches pdfimages writes embedded JPEG and CCITT data out as stored instead
        // of decoding it, numbering the images from 000. Equal bytes therefore prove that
        // straightening did not encode the scan again.
        Shell("cd " + Quoted(folder.Path().string()) + " && pdfimages -j -ccitt straight.pdf out");
        EXPECT_EQ(ReadBytes(folder / "out-000.jpg"), ReadBytes(folder / "00001.jpg"));
        EXPECT_EQ(Shell("pdfimages -list " + Quoted(pdf.string()) + " | grep -c ccitt").output, "1\n");
        EXPECT_TRUE(std::filesystem::exists(folder / "out-001.ccitt"));

        const auto check = Shell("qpdf --check " + Quoted(pdf.string()), true);
        EXPECT_EQ(check.status, 0) << check.output;
        const std::string metadata = Shell("pdfinfo -meta " + Quoted(pdf.string())).output;
        EXPECT_NE(metadata.find("<pdfaid:part>2</pdfaid:part>"), std::string::npos) << metadata;
        EXPECT_NE(metadata.find("<pdfaid:conformance>B</pdfaid:conformance>"), std::string::npos);
        // The page is the scan's size; a straightened tilt keeps it.
        EXPECT_NE(Shell("pdfinfo " + Quoted(pdf.string())).output.find("576 x 168 pts"), std::string::npos);
    }
}

} // namespace

// The Qt application object has to exist before a test uses Qt's GUI classes and must outlive them
// all, hence a main of its own. Qt takes its own arguments out of argv first, then GoogleTest
// takes its.
int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
