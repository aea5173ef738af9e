/*
 * Searches one grey page in three passes: QR over the whole page, DataMatrix only inside the
 * regions that SymbolRegionFinder proposes, then a single linear symbol. Each pass hands its
 * results to Keep, which adds them to one shared list, so the list follows the order of the
 * passes.
 */
#include "BarcodeReader.h"

#include "SymbolRegionFinder.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>

namespace orl {

namespace {

std::vector<ZXing::Result> Read(const ZXing::ImageView& image, ZXing::DecodeHints hints) {
    hints.setTryRotate(true).setTryHarder(true);
    return ZXing::ReadBarcodes(image, hints);
}

// Invalid results are dropped, and so is a barcode equal to one already in `found`, for example
// one read in two overlapping regions.
void Keep(const std::vector<ZXing::Result>& results, std::vector<PageBarcode>& found) {
    for (const ZXing::Result& result : results) {
        PageBarcode barcode{ZXing::ToString(result.format()), result.text()};
        if (result.isValid() && std::find(found.begin(), found.end(), barcode) == found.end())
            found.push_back(std::move(barcode));
    }
}

// The view borrows the page's pixels, so the page must outlive it. The last argument is the page's
// width, not the region's: it is the step from one row to the next.
ZXing::ImageView Part(const GreyRaster& page, const PixelRegion& region) {
    return {page.Row(region.y) + region.x, region.width, region.height, ZXing::ImageFormat::Lum, page.width};
}

} // namespace

std::vector<PageBarcode> BarcodeReader::Find(const GreyRaster& page) {
    const ZXing::ImageView image(page.pixels.data(), page.width, page.height, ZXing::ImageFormat::Lum);
    std::vector<PageBarcode> found;
    Keep(Read(image, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode)), found);
    for (const PixelRegion& region : SymbolRegionFinder::Find(page))
        Keep(Read(Part(page, region), ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::DataMatrix)), found);
    // One linear symbol a page: Debian's zxing-cpp 1.4 stops the process on an assertion when it
    // compares several linear results of one page.
    Keep(Read(image,
              ZXing::DecodeHints()
                  .setFormats(ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::Code128)
                  .setMaxNumberOfSymbols(1)),
         found);
    return found;
}

} // namespace orl
