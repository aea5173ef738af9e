/*
 * Builds the PDF as qpdf objects and then writes it out in one go. Each image becomes a stream
 * without data of its own: a shared provider is told which image belongs to which object and
 * supplies the bytes during the final write. Each page gets a content stream that places its
 * image, followed by its text layer if there is one. The PDF/A marks are added once the pages are
 * in, and the writer runs last. Errors of a page's data therefore surface during that write and
 * are fetched back from the provider.
 */
#include "PdfWriter.h"

#include "DurableOutput.h"
#include "PageError.h"
#include "PagePlacement.h"
#include "PageStreams.h"
#include "PdfAMetadata.h"
#include "SrgbProfile.h"
#include "TextLayer.h"

#include <base/DurableFile.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <ctime>
#include <memory>

namespace orl {

namespace {

QPDFObjectHandle colourSpaceOf(const PageImage& image) {
    switch (image.colour) {
    case PageImage::Colour::Grey:
        return QPDFObjectHandle::newName("/DeviceGray");
    case PageImage::Colour::Rgb:
        return QPDFObjectHandle::newName("/DeviceRGB");
    case PageImage::Colour::Cmyk:
        return QPDFObjectHandle::newName("/DeviceCMYK");
    case PageImage::Colour::Indexed:
        break;
    }
    // The palette is a string of red, green and blue bytes, and PDF wants its highest index, not
    // its size: 768 bytes are 256 colours, so 255.
    const std::string lookup(image.palette.begin(), image.palette.end());
    return QPDFObjectHandle::newArray({QPDFObjectHandle::newName("/Indexed"), QPDFObjectHandle::newName("/DeviceRGB"),
                                       QPDFObjectHandle::newInteger(static_cast<long long>(image.palette.size() / 3) - 1),
                                       QPDFObjectHandle::newString(lookup)});
}

// Grey and indexed images both have one sample per pixel, an indexed one because its sample is a
// palette index.
int componentsOf(const PageImage& image) {
    switch (image.colour) {
    case PageImage::Colour::Rgb:
        return 3;
    case PageImage::Colour::Cmyk:
        return 4;
    default:
        return 1;
    }
}

// [1 0] for each component: the samples run from full to none.
QPDFObjectHandle invertedDecode(const PageImage& image) {
    auto decode = QPDFObjectHandle::newArray();
    // A CMYK image, with four components, gets [1 0 1 0 1 0 1 0].
    for (int i = 0; i < componentsOf(image); ++i) {
        decode.appendItem(QPDFObjectHandle::newInteger(1));
        decode.appendItem(QPDFObjectHandle::newInteger(0));
    }
    return decode;
}

// The filter and its parameters describe the data as the provider hands it over; qpdf does not
// encode it to match. Each case must therefore agree with what the provider delivers for that
// encoding.
std::pair<QPDFObjectHandle, QPDFObjectHandle> filterOf(const PageImage& image) {
    switch (image.encoding) {
    case PageImage::Encoding::Dct: {
        auto parameters = QPDFObjectHandle::newNull();
        // A negative value means there is nothing to state: the parameters stay null and the PDF
        // reader applies its default.
        if (image.colourTransform >= 0)
            parameters = QPDFObjectHandle::parse("<< /ColorTransform " + std::to_string(image.colourTransform) + " >>");
        return {QPDFObjectHandle::newName("/DCTDecode"), parameters};
    }
    case PageImage::Encoding::CcittG4:
    case PageImage::Encoding::DecodedG4:
        // K of -1 selects Group 4 coding. Such data does not carry its own dimensions, so columns
        // and rows have to be the image's exact size.
        return {QPDFObjectHandle::newName("/CCITTFaxDecode"),
                QPDFObjectHandle::parse("<< /K -1 /Columns " + std::to_string(image.width) + " /Rows " +
                                        std::to_string(image.height) + " /BlackIs1 " +
                                        (image.inverted ? "true" : "false") + " >>")};
    case PageImage::Encoding::Decoded:
        break;
    }
    return {QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull()};
}

QPDFObjectHandle imageStream(QPDF& pdf, PageStreams& streams, const std::shared_ptr<PageStreams>& provider,
                             const PageImage& image) {
    auto stream = QPDFObjectHandle::newStream(&pdf);
    const auto [filter, parameters] = filterOf(image);
    // The provider is the same object as `streams`; qpdf shares ownership of it because it asks
    // for the data only when writing.
    stream.replaceStreamData(provider, filter, parameters);
    auto dict = stream.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(image.width));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(image.height));
    dict.replaceKey("/ColorSpace", colourSpaceOf(image));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(image.bitsPerComponent));
    // PDF/A does not allow interpolation to be switched on.
    dict.replaceKey("/Interpolate", QPDFObjectHandle::newBool(false));
    // A CCITT image says which bit is black in its filter's parameters.
    if (image.inverted && !image.IsCcitt())
        dict.replaceKey("/Decode", invertedDecode(image));
    // A new stream already has its object number here, and by that number qpdf later asks the
    // provider for the data.
    streams.Add(stream.getObjGen(), image);
    return stream;
}

// The font of the text layers, added with the first page that has text.
class TextFont {
public:
    // Keeps a reference to the document, so it must not outlive it.
    explicit TextFont(QPDF& pdf) : m_pdf(pdf) {}

    // The null handle marks a font not yet made. Later pages get the same object, so the document
    // holds one font at most.
    QPDFObjectHandle Get() {
        if (m_font.isNull())
            m_font = TextLayer::Font(m_pdf);
        return m_font;
    }

private:
    QPDF& m_pdf;
    QPDFObjectHandle m_font = QPDFObjectHandle::newNull();
};

void addPage(QPDF& pdf, QPDFPageDocumentHelper& pages, QPDFObjectHandle image, const PageImage& facts,
             const std::optional<RecognisedPage>& text, const PagePose& turn, TextFont& font) {
    // A JPEG's orientation tag turns it first: its pose was found on the page as the tag shows it.
    PagePose shown = turn;
    // Turns add up modulo four: 3 from the tag and 2 from the pose are 5, hence 1. The unsigned
    // sum also handles a negative pose: 0 and -1 give 3.
    shown.quarterTurns = static_cast<int>((facts.quarterTurns + static_cast<unsigned>(turn.quarterTurns)) % 4);
    const PagePlacement placement(facts, shown);
    // Recognition may have run and still yield nothing to draw, so the font below depends on this
    // string and not on `text`.
    const std::string textLayer = text ? placement.Text(*text) : "";
    // The image is painted first, so the text layer follows it in drawing order.
    auto content = QPDFObjectHandle::newStream(&pdf, placement.Image() + textLayer);
    auto page = QPDFObjectHandle::parse("<< /Type /Page /Resources << /XObject << >> >> >>");
    placement.Apply(page);
    // Each page has its own resources, so the same name serves every page's image.
    page.getKey("/Resources").getKey("/XObject").replaceKey("/Im0", image);
    if (!textLayer.empty())
        page.getKey("/Resources").replaceKey("/Font", QPDFObjectHandle::newDictionary({{TextLayer::kFontResource, font.Get()}}));
    page.replaceKey("/Contents", content);
    // False appends the page at the end, which keeps the pages in the order of the images.
    pages.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
}

// Document information and XMP are both filled from the one metadata object, because PDF/A wants
// them to agree. A value changed in one place has to change in the other.
void addPdfAMarks(QPDF& pdf, const PdfAMetadata& metadata) {
    auto info = QPDFObjectHandle::newDictionary();
    if (!metadata.Title().empty())
        info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(metadata.Title()));
    info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(metadata.Producer()));
    info.replaceKey("/CreationDate", QPDFObjectHandle::newString(metadata.PdfDate()));
    info.replaceKey("/ModDate", QPDFObjectHandle::newString(metadata.PdfDate()));
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(info));

    auto root = pdf.getRoot();
    auto xmp = QPDFObjectHandle::newStream(&pdf, metadata.Xmp());
    xmp.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    xmp.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    root.replaceKey("/Metadata", xmp);

    auto profile = QPDFObjectHandle::newStream(&pdf, std::string(SrgbProfile::Bytes()));
    // The number of colour components of the profile, three for RGB.
    profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
    // The output intent tells a reader which real colours the device colours stand for. GTS_PDFA1
    // is the name for every part of PDF/A, part 2 included.
    auto intent = QPDFObjectHandle::parse("<< /Type /OutputIntent /S /GTS_PDFA1"
                                          " /OutputConditionIdentifier (sRGB IEC61966-2.1)"
                                          " /RegistryName (http://www.color.org) /Info (sRGB IEC61966-2.1) >>");
    intent.replaceKey("/DestOutputProfile", profile);
    root.replaceKey("/OutputIntents", QPDFObjectHandle::newArray({pdf.makeIndirectObject(intent)}));
}

} // namespace

int PdfWriter::Write(const std::vector<PageImage>& images, const std::vector<std::optional<RecognisedPage>>& text,
                     const std::vector<PagePose>& turns, const std::string& title, DurableFile& file) {
    // Created outside the try block, so the handler can still ask it for a failure after the
    // document is gone.
    auto streams = std::make_shared<PageStreams>();
    try {
        QPDF pdf;
        pdf.emptyPDF();
        // Keeps qpdf's warnings off standard error.
        pdf.setSuppressWarnings(true);
        QPDFPageDocumentHelper pages(pdf);
        TextFont font(pdf);
        for (std::size_t i = 0; i < images.size(); ++i) {
            // Lists of text or turns may be shorter than the images, or empty; the remaining pages
            // get no text and the default pose. A named empty value lets the text be passed by
            // reference instead of copied.
            const std::optional<RecognisedPage> none;
            addPage(pdf, pages, imageStream(pdf, *streams, streams, images[i]), images[i], i < text.size() ? text[i] : none,
                    i < turns.size() ? turns[i] : PagePose{}, font);
        }
        addPdfAMarks(pdf, PdfAMetadata(title, ORL_DOCUMENT_PRODUCER, std::time(nullptr)));

        DurableOutput output(file);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&output);
        // PDF/A-2 is based on PDF 1.7.
        writer.setMinimumPDFVersion("1.7");
        // Image data is written as it comes: passed-through bytes stay as they are.
        writer.setDecodeLevel(qpdf_dl_none);
        // Only now are the images' data requested, page by page, and sent on to the file.
        writer.write();
        return output.Error();
    } catch (const std::exception&) {
        // qpdf may wrap what a page's data provider threw.
        if (const auto& failure = streams->Failure())
            throw *failure;
        throw;
    }
}

} // namespace orl
