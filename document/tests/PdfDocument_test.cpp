// Page files into PDF/A-2b documents: passed-through bytes, pixels unchanged as poppler renders
// them, the PDF/A marks, and bad pages failing the whole document.
#include "PdfTestFiles.h"

#include <document/PdfDocument.h>

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <tiffio.h>

#include <cmath>
#include <fstream>
#include <regex>

namespace {

using orl::PdfDocument;
using orl::PdfResult;
using namespace orl::test;

// What pdfimages -list says of each image: its page, encoding and colour.
struct ListedImage {
    // Counted from 1, as pdfimages prints it.
    int page;
    std::string encoding;
    // The tool's own word: bilevel and grey images are both listed as gray, so only the encoding
    // tells them apart.
    std::string colour;
};

// Entries come in the order the tool lists them, which the tests rely on to pair images with input
// pages.
std::vector<ListedImage> listImages(const std::filesystem::path& pdf) {
    std::vector<ListedImage> images;
    std::istringstream lines(Shell("pdfimages -list " + Quoted(pdf.string())).output);
    std::string line;
    // The groups catch page, colour and encoding in the order of the columns. A row such as "1 0
    // image 400 520 gray 1 1 ccitt no" gives page 1, gray and ccitt. The heading lines and objects
    // of another type, such as masks, don't match and are passed over.
    const std::regex row(R"(^\s*(\d+)\s+\d+\s+image\s+\d+\s+\d+\s+(\S+)\s+\d+\s+\d+\s+(\S+)\s)");
    for (std::smatch match; std::getline(lines, line);) {
        if (std::regex_search(line, match, row))
            images.push_back({std::stoi(match[1]), match[3], match[2]});
    }
    return images;
}

// Page sizes in points, as pdfinfo reads them.
std::vector<std::pair<double, double>> pageSizes(const std::filesystem::path& pdf, int pages) {
    // Asking for a page range makes pdfinfo print one size line for each page; without it, only a
    // single size appears. Lines that don't match the pattern are skipped, so the callers check
    // the count.
    std::vector<std::pair<double, double>> sizes;
    std::istringstream lines(
        Shell("pdfinfo -f 1 -l " + std::to_string(pages) + " " + Quoted(pdf.string())).output);
    std::string line;
    const std::regex row(R"(^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
    for (std::smatch match; std::getline(lines, line);) {
        if (std::regex_search(line, match, row))
            sizes.emplace_back(std::stod(match[1]), std::stod(match[2]));
    }
    return sizes;
}

std::string streamBytes(QPDFObjectHandle stream) {
    // Undoes all the stream's filters, so the result is the content itself, whether or not the
    // writer compressed it. The size is passed on explicitly because a binary profile may contain
    // zero bytes.
    const auto buffer = stream.getStreamData(qpdf_dl_all);
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

// The strip as stored, still compressed, for comparing with what the PDF carries. It stands for
// the whole picture only if the file has a single strip; a file that can't be opened gives an
// empty string.
std::string firstStrip(const std::filesystem::path& tiffFile) {
    TIFF* tiff = TIFFOpen(tiffFile.c_str(), "r");
    if (!tiff)
        return {};
    // The buffer is sized from the file's own byte count, so the raw read gets the strip in one
    // piece.
    std::string strip(TIFFGetStrileByteCount(tiff, 0), '\0');
    TIFFReadRawStrip(tiff, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
    TIFFClose(tiff);
    return strip;
}

// Unless told to replace, it runs in Create mode, so a test that writes twice to one name must say
// so.
PdfResult write(const std::vector<std::filesystem::path>& pages, const std::filesystem::path& pdf,
                const std::string& title = {}, PdfDocument::Output mode = PdfDocument::Output::Create) {
    std::vector<std::string> names;
    for (const auto& page : pages)
        names.push_back(page.string());
    return PdfDocument(names, title).Write(pdf.string(), mode);
}

// A bilevel page, a grey and a colour JPEG page as the station writes them, each resolution its own.
TEST(PdfDocument, StationPagesPassThroughAsTheirOwnBytesAndRenderAsTheirPixels) {
    ScratchFolder folder;
    const auto bilevel = folder / "00001.tif";
    const auto grey = folder / "00002.jpg";
    const auto colour = folder / "00003.jpg";
    // Each page has a different size, and two have unequal resolutions across and down, so
    // mixed-up pages or axes would show in the page sizes.
    Convert("-size 400x520 xc:white -fill black -draw 'circle 200,260 200,60' -draw 'rectangle 10,10 120,40' "
            "-density 100x200 -units PixelsPerInch -monochrome -compress Group4",
            bilevel);
    Convert("-size 300x200 gradient:white-black -colorspace Gray -density 150 -units PixelsPerInch -quality 80", grey);
    Convert("-seed 3 -size 320x240 plasma: -density 300x150 -units PixelsPerInch -quality 90", colour);
    const auto pdf = folder / "00001-00003.pdf";

    const PdfResult result = write({bilevel, grey, colour}, pdf);
    ASSERT_TRUE(result.Ok()) << result.Message();

    const auto check = Shell("qpdf --check " + Quoted(pdf.string()), true);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos) << check.output;

    // One image on each page, in input order: a page split into several images, or one encoded
    // anew, fails here.
    const auto images = listImages(pdf);
    ASSERT_EQ(images.size(), 3u);
    const char* encodings[] = {"ccitt", "jpeg", "jpeg"};
    const char* colours[] = {"gray", "gray", "rgb"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(images[i].page, i + 1);
        EXPECT_EQ(images[i].encoding, encodings[i]);
        EXPECT_EQ(images[i].colour, colours[i]);
    }

    // Both switches make the tool write the embedded data as it is stored, so the three
    // comparisons below are of bytes and not of pixels.
    Shell("cd " + Quoted(folder.Path().string()) + " && pdfimages -j -ccitt 00001-00003.pdf out");
    // CCITT data comes out bare, without a TIFF round it, so it is held against the strip and not
    // against the whole file. The JPEG pages can be compared as complete files.
    EXPECT_EQ(ReadBytes(folder / "out-000.ccitt"), firstStrip(bilevel));
    EXPECT_EQ(ReadBytes(folder / "out-001.jpg"), ReadBytes(grey));
    EXPECT_EQ(ReadBytes(folder / "out-002.jpg"), ReadBytes(colour));

    // Bilevel decoding leaves no room for rounding, so the difference must be 0. The two JPEG
    // decoders may differ by one level.
    EXPECT_EQ(LargestDifference(RenderedPixels(pdf, 1, 400, 520), RgbPixels(bilevel)), 0);
    EXPECT_LE(LargestDifference(RenderedPixels(pdf, 2, 300, 200), RgbPixels(grey)), 1);
    EXPECT_LE(LargestDifference(RenderedPixels(pdf, 3, 320, 240), RgbPixels(colour)), 1);

    // pixels x 72 / dpi, each axis on its own.
    const std::vector<std::pair<double, double>> expected = {{288, 187.2}, {144, 96}, {76.8, 115.2}};
    // For the third page that is 320 x 72 / 300 = 76.8 wide and 240 x 72 / 150 = 115.2 high, so a
    // landscape picture becomes a portrait page.
    const auto sizes = pageSizes(pdf, 3);
    ASSERT_EQ(sizes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(sizes[i].first, expected[i].first, 0.01) << "page " << i + 1;
        EXPECT_NEAR(sizes[i].second, expected[i].second, 0.01) << "page " << i + 1;
    }
}

// A kind of input beyond the station's own pages, and how closely it must come through.
struct OtherInput {
    const char* name;
    // ImageMagick's arguments before the output file, and the output's format prefix (PNG8:, BMP3:).
    const char* convert;
    // Put directly in front of the output path to force a variant that the file ending alone
    // doesn't select; left empty, the ending decides.
    const char* format;
    // One per frame: the encoding pdfimages names, the largest sample difference allowed.
    std::vector<std::pair<const char*, int>> frames;
};

// Both pictures are 160x120, the size at which the test renders each page. The seed is turned into
// text by the macro and makes the plasma repeatable. Different seeds give different pictures, so
// pages in the wrong order would not match.
#define ORL_DRAWING "-size 160x120 xc:white -fill black -draw 'circle 80,60 80,20' -draw 'line 0,0 159,119' "
#define ORL_PICTURE(seed) "-seed " #seed " -size 160x120 plasma: -depth 8 "

TEST(PdfDocument, OtherInputsGoInWithTheirPixelsUnchanged) {
    // The first row has to stay g4-strips.tif, because the recutting below works on pages[0].
    // Encodings say what is expected: G4 and JPEG stay as they are, other formats are stored as
    // plain images. The 16-bit picture is allowed one level for its reduction to 8 bits.
    const std::vector<OtherInput> inputs = {
        {"g4-strips.tif", ORL_DRAWING "-monochrome -compress Group4", "", {{"ccitt", 0}}},
        {"g4-black-is-1.tif", ORL_DRAWING "-monochrome -compress Group4 -define quantum:polarity=min-is-black", "",
         {{"ccitt", 0}}},
        {"g4-fill-order-2.tif", ORL_DRAWING "-monochrome -compress Group4 -define tiff:fill-order=lsb", "",
         {{"ccitt", 0}}},
        {"lzw.tif", ORL_PICTURE(5) "-compress LZW", "", {{"image", 0}}},
        {"palette.png", ORL_PICTURE(6) "-colors 12", "PNG8:", {{"image", 0}}},
        {"16bit.png", ORL_PICTURE(7) "-depth 16", "PNG48:", {{"image", 1}}},
        {"progressive.jpg", ORL_PICTURE(8) "-interlace Plane -quality 85", "", {{"jpeg", 1}}},
        // Readers turn CMYK into RGB each their own way: the inversion shows, not the exact colour.
        {"cmyk.jpg", ORL_PICTURE(9) "-colorspace CMYK -quality 95", "", {{"jpeg", 80}}},
        {"pages.tif", ORL_PICTURE(10) "\\( -clone 0 -colorspace Gray \\) \\( -clone 0 -monochrome \\) -compress LZW", "",
         {{"image", 0}, {"image", 0}, {"image", 0}}},
        {"palette.bmp", ORL_PICTURE(11) "-colors 200 -type Palette", "BMP3:", {{"image", 0}}},
        {"rgb.bmp", ORL_PICTURE(12), "BMP3:", {{"image", 0}}},
        {"picture.gif", ORL_PICTURE(13) "-colors 64", "", {{"image", 0}}},
    };
    ScratchFolder folder;
    std::vector<std::filesystem::path> pages;
    for (const OtherInput& input : inputs) {
        const auto file = folder / input.name;
        // The prefix and the path are quoted together, since ImageMagick reads them as one
        // argument, such as PNG8:/folder/palette.png.
        const auto made = Shell(std::string("convert ") + input.convert + " " + Quoted(input.format + file.string()), true);
        ASSERT_EQ(made.status, 0) << input.name << ": " << made.output;
        pages.push_back(file);
    }
    // ImageMagick writes G4 in one strip; libtiff's tiffcp cuts it into strips of 16 rows.
    const auto strips = Shell("tiffcp -c g4 -r 16 " + Quoted(pages[0].string()) + " " + Quoted(pages[0].string() + ".tmp") +
                              " && mv " + Quoted(pages[0].string() + ".tmp") + " " + Quoted(pages[0].string()), true);
    // With 120 rows at 16 a strip the file now has 8 strips, the last of 8 rows, and the document
    // must still show it as one ccitt image.
    ASSERT_EQ(strips.status, 0) << strips.output;
    const auto pdf = folder / "others.pdf";
    // All inputs go into a single document: 12 files, but 14 pages, since pages.tif brings three
    // frames.
    const PdfResult result = write(pages, pdf);
    ASSERT_TRUE(result.Ok()) << result.Message();
    EXPECT_EQ(Shell("qpdf --check " + Quoted(pdf.string())).status, 0);

    const auto images = listImages(pdf);
    // Runs on over files and frames, while i counts files alone. The ninth file fills pages 9 to
    // 11, so palette.bmp, the tenth, is page 12.
    unsigned page = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        for (unsigned frame = 0; frame < inputs[i].frames.size(); ++frame, ++page) {
            SCOPED_TRACE(std::string(inputs[i].name) + " frame " + std::to_string(frame));
            // Stops before indexing past the list when a page is lacking.
            ASSERT_LT(page, images.size());
            EXPECT_EQ(images[page].page, static_cast<int>(page + 1));
            EXPECT_EQ(images[page].encoding, inputs[i].frames[frame].first);
            // Each frame is compared with the same frame of its source file, so the frames of
            // pages.tif must keep their order.
            const int difference = LargestDifference(RenderedPixels(pdf, page + 1, 160, 120), RgbPixels(pages[i], frame));
            // The upper bound alone would let a negative result through as a match.
            EXPECT_GE(difference, 0);
            EXPECT_LE(difference, inputs[i].frames[frame].second);
        }
    }
    // After the loop the counter equals the number of frames expected, so an extra image in the
    // document fails here.
    EXPECT_EQ(images.size(), page);
}

// D:YYYYMMDDHHmmSS+HH'mm' and YYYY-MM-DDTHH:mm:SS+HH:mm name the same moment.
std::string xmpDateOf(const std::string& pdfDate) {
    // Wants the full form with seconds and a zone offset: D:20260102030405+01'00' becomes
    // 2026-01-02T03:04:05+01:00. Anything shorter, or ending in Z, yields a sentence that can't
    // equal an XMP date and explains itself in the failure message.
    const std::regex date(R"(^D:(\d{4})(\d\d)(\d\d)(\d\d)(\d\d)(\d\d)([+-])(\d\d)'(\d\d)'$)");
    std::smatch m;
    if (!std::regex_match(pdfDate, m, date))
        return "not a full PDF date: " + pdfDate;
    return m.str(1) + "-" + m.str(2) + "-" + m.str(3) + "T" + m.str(4) + ":" + m.str(5) + ":" + m.str(6) + m.str(7) +
           m.str(8) + ":" + m.str(9);
}

// The text of the first such element written without attributes, still with its XML escapes; empty
// if there is none. The name goes into the pattern as it is, so it must hold no special characters
// of regular expressions.
std::string xmpValue(const std::string& xmp, const std::string& element) {
    const std::regex value("<" + element + ">([^<]*)</" + element + ">");
    std::smatch m;
    return std::regex_search(xmp, m, value) ? m.str(1) : std::string();
}

// A PDF/A file states its title, producer and dates twice, in the Info dictionary and in the XMP
// metadata, and the two must agree. The test reads the document back with qpdf and compares them.
TEST(PdfDocument, CarriesThePdfAMarksInAgreement) {
    ScratchFolder folder;
    const auto page = folder / "00001.jpg";
    Convert("-size 64x48 xc:gray50 -density 300 -units PixelsPerInch", page);
    const auto pdf = folder / "marked.pdf";
    // Chinese characters, angle brackets, an ampersand and quotes, so the title needs Unicode in
    // the Info dictionary and escaping in the XML.
    const std::string title = "合同 <2026> & \"17\"";
    ASSERT_TRUE(write({page}, pdf, title).Ok());

    QPDF reader;
    reader.processFile(pdf.c_str());
    EXPECT_EQ(reader.getPDFVersion(), "1.7");
    auto trailer = reader.getTrailer();
    // PDF/A forbids encryption and requires a file identifier, a pair of strings in the trailer.
    EXPECT_FALSE(trailer.hasKey("/Encrypt"));
    auto id = trailer.getKey("/ID");
    ASSERT_TRUE(id.isArray());
    ASSERT_EQ(id.getArrayNItems(), 2);
    EXPECT_EQ(id.getArrayItem(0).getStringValue().size(), 16u);

    auto root = reader.getRoot();
    auto metadata = root.getKey("/Metadata");
    ASSERT_TRUE(metadata.isStream());
    EXPECT_EQ(metadata.getDict().getKey("/Subtype").getName(), "/XML");
    const std::string xmp = streamBytes(metadata);
    EXPECT_EQ(xmpValue(xmp, "pdfaid:part"), "2");
    EXPECT_EQ(xmpValue(xmp, "pdfaid:conformance"), "B");
    // The title is looked for in its escaped form, as the default-language entry of its list; a
    // raw bracket or ampersand would break the XML.
    EXPECT_NE(xmp.find("<rdf:li xml:lang=\"x-default\">合同 &lt;2026&gt; &amp; &quot;17&quot;</rdf:li>"),
              std::string::npos)
        << xmp;

    auto info = trailer.getKey("/Info");
    EXPECT_EQ(info.getKey("/Title").getUTF8Value(), title);
    EXPECT_EQ(xmpValue(xmp, "pdf:Producer"), info.getKey("/Producer").getUTF8Value());
    // Compared after conversion, because the two places write the same moment in different
    // notations.
    EXPECT_EQ(xmpValue(xmp, "xmp:CreateDate"), xmpDateOf(info.getKey("/CreationDate").getStringValue()));
    EXPECT_EQ(xmpValue(xmp, "xmp:ModifyDate"), xmpDateOf(info.getKey("/ModDate").getStringValue()));

    auto intents = root.getKey("/OutputIntents");
    ASSERT_TRUE(intents.isArray());
    // The output intent gives the device colours of the pages a defined meaning. Its subtype is
    // /GTS_PDFA1 for part 2 of the standard too, and an RGB profile has three components.
    ASSERT_EQ(intents.getArrayNItems(), 1);
    auto intent = intents.getArrayItem(0);
    EXPECT_EQ(intent.getKey("/S").getName(), "/GTS_PDFA1");
    auto profile = intent.getKey("/DestOutputProfile");
    ASSERT_TRUE(profile.isStream());
    EXPECT_EQ(profile.getDict().getKey("/N").getIntValue(), 3);
    // The embedded profile must equal the system's sRGB file byte for byte, so the test needs that
    // file installed at this path.
    EXPECT_EQ(streamBytes(profile), ReadBytes("/usr/share/color/icc/sRGB.icc"));

    // PDF/A does not allow interpolated images. The check is stricter than a missing entry would
    // satisfy: the key has to be there and say false.
    for (auto& pageObject : QPDFPageDocumentHelper(reader).getAllPages()) {
        for (auto& [name, image] : pageObject.getImages())
            EXPECT_TRUE(image.getDict().getKey("/Interpolate").isBool() &&
                        !image.getDict().getKey("/Interpolate").getBoolValue())
                << name;
    }
}

// Points the first strip of a little-endian TIFF past the end of its file.
void moveStripPastTheEnd(const std::filesystem::path& file) {
    std::string bytes = ReadBytes(file);
    // Going through an unsigned byte keeps values from 0x80 up from turning negative when widened.
    // The low byte comes first, so 0x2C 0x01 reads as 0x012C = 300.
    auto u16 = [&](std::size_t at) { return unsigned(std::uint8_t(bytes[at])) | unsigned(std::uint8_t(bytes[at + 1])) << 8; };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    // Bytes 4 to 7 of a TIFF header hold the offset of its first directory.
    const std::size_t directory = u32(4);
    for (unsigned entry = 0; entry < u16(directory); ++entry) {
        // A directory is a two-byte count followed by entries of 12 bytes: tag, type, number of
        // values, then the value at byte 8. Entry 3 thus starts at directory + 2 + 36.
        const std::size_t at = directory + 2 + 12 * entry;
        // With a single strip the value field is the strip's offset itself; with several it would
        // point to a list of them. This suits the one-strip good.tif the caller copies.
        if (u16(at) == TIFFTAG_STRIPOFFSETS) {
            const std::uint32_t past = static_cast<std::uint32_t>(bytes.size() + 1000);
            for (int i = 0; i < 4; ++i)
                bytes[at + 8 + i] = static_cast<char>(past >> (8 * i));
        }
    }
    // The temporary stream closes at the end of this statement, so the changed file is complete
    // before the caller goes on.
    std::ofstream(file, std::ios::binary) << bytes;
}

// A page that can't go into a document, and part of the reason its refusal must give.
struct BadPage {
    const char* name;
    // How to make it from a good G4 page file `good.tif` and a good JPEG `good.jpg` in the folder.
    const char* make;
    // Matched as a part of the reason, so the wording round it may change freely.
    const char* reason;
};

TEST(PdfDocument, ABadPageFailsTheWholeDocumentNamingItAndLeavesNoFile) {
    // Broken contents come first, then things that are no plain file. The links point to good
    // pages, so they must be refused for being links; the named pipe would block a reader that
    // simply opened it and waited.
    const std::vector<BadPage> bad = {
        {"missing.jpg", "true", "No such file"},
        {"truncated.jpg", "head -c 2000 good.jpg > truncated.jpg", "truncated"},
        {"text.jpg", "echo 'not a picture' > text.jpg", "not an image"},
        {"empty.tif", ": > empty.tif", "empty"},
        {"cut-strip.tif", "cp good.tif cut-strip.tif", "outside the file"},
        {"self-loop.tif", "cp " ORL_DOCUMENT_TEST_DATA "/test_ifd_loop_to_self.tif self-loop.tif", ""},
        {"fax.tif", "cp " ORL_DOCUMENT_TEST_DATA "/testfax3_bug_513.tiff fax.tif", ""},
        // Pages lie in folders others write: a link there could pass any file of the user's through.
        {"link.jpg", "ln -s good.jpg link.jpg", "a link"},
        {"link.tif", "ln -s good.tif link.tif", "a link"},
        {"fifo.jpg", "mkfifo fifo.jpg", "not a regular file"},
        {"folder.tif", "mkdir folder.tif", "not a regular file"},
    };
    ScratchFolder folder;
    Convert("-size 400x400 xc:white -fill black -draw 'circle 200,200 200,20' -monochrome -compress Group4",
            folder / "good.tif");
    Convert("-seed 1 -size 200x200 plasma: -quality 90", folder / "good.jpg");
    for (const BadPage& page : bad) {
        SCOPED_TRACE(page.name);
        ASSERT_EQ(Shell("cd " + Quoted(folder.Path().string()) + " && " + page.make).status, 0);
        // Shell commands can't easily patch an offset, so this one row is finished in code after
        // its copy has been made.
        if (page.name == std::string("cut-strip.tif"))
            moveStripPastTheEnd(folder / page.name);
        // Taken after the bad page exists and before the write, so the comparison below finds a
        // left-over output or temporary file. The bad pages of earlier rounds stay in the folder
        // and are in both lists.
        const auto before = folder.Names();
        const auto file = folder / page.name;
        // The bad page stands between two good ones: the writer has already accepted a page when
        // it meets it, and must still name the right file and leave nothing behind.
        const PdfResult result = write({folder / "good.tif", file, folder / "good.jpg"}, folder / "out.pdf");
        EXPECT_EQ(result.status, PdfResult::Status::BadPage);
        EXPECT_EQ(result.file, file.string());
        EXPECT_NE(result.reason.find(page.reason), std::string::npos) << result.reason;
        // Messages must stay on one line, even where the reason comes from a library.
        EXPECT_EQ(result.Message().find('\n'), std::string::npos);
        EXPECT_EQ(folder.Names(), before);
    }
}

TEST(PdfDocument, AnExistingOutputIsKeptUnlessReplaced) {
    ScratchFolder folder;
    const auto page = folder / "00001.jpg";
    Convert("-size 64x48 xc:gray50", page);
    const auto pdf = folder / "00001-00001.pdf";
    // Plain text in place of a PDF, so its survival or replacement is easy to tell from the
    // contents.
    Shell("echo 'a filed document' > " + Quoted(pdf.string()));

    // In Create mode the refusal names the output, not a page, and the old contents stay.
    const PdfResult refused = write({page}, pdf);
    EXPECT_EQ(refused.status, PdfResult::Status::OutputExists);
    EXPECT_EQ(refused.file, pdf.string());
    EXPECT_EQ(ReadBytes(pdf), "a filed document\n");

    ASSERT_TRUE(write({page}, pdf, {}, PdfDocument::Output::Replace).Ok());
    EXPECT_EQ(ReadBytes(pdf).substr(0, 8), "%PDF-1.7");
    // The exact list also proves that no temporary file is left after a refusal and a replacement.
    // The hyphen sorts before the full stop, so the PDF comes first.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"00001-00001.pdf", "00001.jpg"}));

    // A missing folder is a failure of the output and not of a page. The writer doesn't create the
    // folder, and the result names the full path asked for.
    const PdfResult noFolder = write({page}, folder / "missing" / "out.pdf");
    EXPECT_EQ(noFolder.status, PdfResult::Status::OutputFailed);
    EXPECT_EQ(noFolder.file, (folder / "missing" / "out.pdf").string());
}

} // namespace
