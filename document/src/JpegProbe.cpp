/*
 * Reads a JPEG's header with libjpeg, decoding no pixels, and decides whether the file can be
 * embedded as it stands. The facts are first copied into a plain struct, then the end of the file
 * is checked, and last the facts are translated into a PageImage. libjpeg reports errors by
 * longjmp, so that part handles plain data alone, and exceptions are thrown after it has returned.
 */
#include "JpegProbe.h"

#include "PageError.h"
#include "PageFileInput.h"

#include <base/ExifOrientation.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include <jpeglib.h>

namespace orl {

namespace {

// The defaults count: orientation 1 is upright, and density unit 0 means no resolution is known.
// The message is filled in when reading fails.
struct HeaderFacts {
    unsigned width = 0;
    unsigned height = 0;
    int components = 0;
    J_COLOR_SPACE space = JCS_UNKNOWN;
    bool adobe = false;
    bool arithmetic = false;
    int precision = 0;
    unsigned densityUnit = 0;
    unsigned xDensity = 0;
    unsigned yDensity = 0;
    unsigned orientation = 1;
    char message[JMSG_LENGTH_MAX] = {};
};

// The manager must stay the first member: libjpeg holds a pointer to it, which jumpOut casts back
// to the whole struct.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit not return, and its default handler ends the process.
[[noreturn]] void jumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void keepQuiet(j_common_ptr) {}

// Holds no object with a destructor: libjpeg leaves it by longjmp on an error.
bool readHeader(std::FILE* input, HeaderFacts& facts) {
    jpeg_decompress_struct info;
    ErrorJump error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpOut;
    error.manager.output_message = keepQuiet;
    // Set before the decompressor is created, because creation can already fail and jump here.
    if (setjmp(error.jump)) {
        error.manager.format_message(reinterpret_cast<j_common_ptr>(&info), facts.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, input);
    // libjpeg drops APP1 segments unless told beforehand to save them; 0xFFFF exceeds the longest
    // payload, so none is cut short.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    // The first segment to yield an orientation wins. The list belongs to the decompressor, so it
    // is read before that is destroyed.
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next)
        if (const auto value = ExifOrientation::Read({marker->data, marker->data_length})) {
            facts.orientation = *value;
            break;
        }
    facts.width = info.image_width;
    facts.height = info.image_height;
    facts.components = info.num_components;
    facts.space = info.jpeg_color_space;
    facts.adobe = info.saw_Adobe_marker;
    facts.arithmetic = info.arith_code;
    facts.precision = info.data_precision;
    if (info.saw_JFIF_marker) {
        facts.densityUnit = info.density_unit;
        facts.xDensity = info.X_density;
        facts.yDensity = info.Y_density;
    }
    jpeg_destroy_decompress(&info);
    return true;
}

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The marker must be the file's last two bytes. Four bytes are the least that hold a start and an
// end marker, and the check keeps the offset from going negative. pread leaves the stream's
// position alone.
bool endsWithEndOfImage(std::FILE* input, std::uint64_t fileSize) {
    unsigned char tail[2];
    return fileSize >= 4 && pread(fileno(input), tail, 2, static_cast<off_t>(fileSize - 2)) == 2 &&
           tail[0] == 0xFF && tail[1] == 0xD9;
}

// A page its orientation tag shows mirrored is decoded: a PDF page turns but does not mirror.
bool passesThrough(const HeaderFacts& facts) {
    return facts.precision == 8 && !facts.arithmetic && !ExifOrientation::TurnOf(facts.orientation).mirrored &&
           (facts.components == 1 || facts.components == 3 || facts.components == 4);
}

void describe(const HeaderFacts& facts, PageImage& image) {
    image.width = facts.width;
    image.height = facts.height;
    // Unit 1 is dots per inch and 2 dots per centimetre: 118 per centimetre gives 299.72 dpi. Unit
    // 0 states a mere aspect ratio, so the resolution keeps its default.
    if ((facts.densityUnit == 1 || facts.densityUnit == 2) && facts.xDensity > 0 && facts.yDensity > 0) {
        const double perInch = facts.densityUnit == 2 ? 2.54 : 1.0;
        image.dpiX = facts.xDensity * perInch;
        image.dpiY = facts.yDensity * perInch;
    }
    // The size and any resolution are already set; encoding, colour and turn keep their defaults.
    if (!passesThrough(facts))
        return;
    image.encoding = PageImage::Encoding::Dct;
    image.bitsPerComponent = 8;
    // Width and height stay as stored, not swapped, and the turn is recorded beside them.
    image.quarterTurns = ExifOrientation::TurnOf(facts.orientation).quarterTurns;
    switch (facts.components) {
    case 1:
        image.colour = PageImage::Colour::Grey;
        break;
    case 3:
        image.colour = PageImage::Colour::Rgb;
        // Readers guess the transform from the Adobe marker alone; libjpeg also knows JFIF and the
        // component identifiers, so its answer is written down.
        image.colourTransform = facts.space == JCS_YCbCr ? 1 : 0;
        break;
    // passesThrough admits 1, 3 or 4 components, so this is 4. A new count there needs a case
    // here.
    default:
        image.colour = PageImage::Colour::Cmyk;
        image.colourTransform = facts.space == JCS_YCCK ? 1 : 0;
        // Adobe's applications store CMYK inverted and mark it so.
        image.inverted = facts.adobe;
        break;
    }
}

} // namespace

PageImage JpegProbe::Probe(const std::string& file, std::uint64_t fileSize) {
    std::uint64_t size = 0;
    FileDescriptor page = PageFileInput::Open(file, size);
    std::unique_ptr<std::FILE, FileClose> input(::fdopen(page.get(), "rb"));
    if (!input)
        throw PageError(file, "cannot be opened");
    // The stream owns the descriptor once fdopen succeeds, so it is released here to avoid a
    // second close. When fdopen fails, it still belongs to `page`.
    page.release();
    HeaderFacts facts;
    // Comes before the end marker check, so that a file of another kind is reported as unreadable
    // rather than truncated.
    if (!readHeader(input.get(), facts))
        throw PageError(file, std::string("not a readable JPEG file (") + facts.message + ")");
    if (!endsWithEndOfImage(input.get(), fileSize))
        throw PageError(file, "the JPEG file is truncated (it lacks its end-of-image marker)");
    PageImage image;
    image.file = file;
    image.length = fileSize;
    describe(facts, image);
    return image;
}

} // namespace orl
