// Draws a barcode symbol made by zxing-cpp, black on white with a quiet zone, into a PNG file, for
// an end-to-end run to print on the pages it feeds the station. Usage:
// render_barcode FORMAT TEXT MODULE-PIXELS OUT.png (FORMAT as zxing-cpp names it: Code128, QRCode, ...)
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QImage>
#include <QString>

#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 5)
        return 2;
    const int module = std::atoi(argv[3]);
    if (module < 1)
        return 2;
    try {
        ZXing::MultiFormatWriter writer(ZXing::BarcodeFormatFromString(argv[1]));
        writer.setEncoding(ZXing::CharacterSet::UTF8);
        const ZXing::BitMatrix matrix = writer.setMargin(0).encode(std::string(argv[2]), 0, 0);
        // A linear symbol is drawn 60 modules tall; 10 modules of white around any symbol.
        const int rows = matrix.height() == 1 ? 60 : matrix.height();
        const int quiet = 10;
        QImage image((matrix.width() + 2 * quiet) * module, (rows + 2 * quiet) * module, QImage::Format_Grayscale8);
        image.fill(255);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < matrix.width(); ++x)
                if (matrix.get(x, matrix.height() == 1 ? 0 : y))
                    for (int dy = 0; dy < module; ++dy)
                        for (int dx = 0; dx < module; ++dx)
                            image.setPixel((quiet + x) * module + dx, (quiet + y) * module + dy, 0);
        return image.save(QString::fromUtf8(argv[4])) ? 0 : 1;
    } catch (const std::exception&) {
        return 1;
    }
}
