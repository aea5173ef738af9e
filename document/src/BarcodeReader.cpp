#include "BarcodeReader.h"

#include <ZXing/ReadBarcode.h>

namespace orl {

namespace {

void Read(const ZXing::ImageView& image, ZXing::DecodeHints hints, std::vector<PageBarcode>& found) {
    hints.setTryRotate(true).setTryHarder(true);
    for (const ZXing::Result& result : ZXing::ReadBarcodes(image, hints))
        if (result.isValid())
            found.push_back({ZXing::ToString(result.format()), result.text()});
}

} // namespace

std::vector<PageBarcode> BarcodeReader::Find(const GreyRaster& page) {
    const ZXing::ImageView image(page.pixels.data(), page.width, page.height, ZXing::ImageFormat::Lum);
    std::vector<PageBarcode> found;
    Read(image, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::DataMatrix), found);
    // One linear symbol a page: Debian's zxing-cpp 1.4 stops the process on an assertion when it
    // compares several linear results of one page.
    Read(image,
         ZXing::DecodeHints()
             .setFormats(ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::Code128)
             .setMaxNumberOfSymbols(1),
         found);
    return found;
}

} // namespace orl
