#include "JpegTurn.h"

#include "PageError.h"

#include <base/ExifOrientation.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <turbojpeg.h>

namespace orl {

namespace {

constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kApp0 = 0xE0;
constexpr std::uint8_t kApp1 = 0xE1;

// One marker segment of the header: where its marker begins and its payload (after the length).
struct Segment {
    std::uint8_t marker;
    std::size_t start;
    std::size_t payload;
    std::size_t payloadLength;
};

std::size_t bigEndian16(const std::string& bytes, std::size_t at) {
    return std::size_t{static_cast<std::uint8_t>(bytes[at])} << 8 | static_cast<std::uint8_t>(bytes[at + 1]);
}

// The segments between the start of the image and its first scan; throws PageError for a header
// that is not whole, or a file that lacks its end-of-image marker.
std::vector<Segment> headerSegments(const std::string& file, const std::string& bytes) {
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
    if (bytes.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        throw PageError(file, "not a JPEG file");
    if (byte(bytes.size() - 2) != 0xFF || byte(bytes.size() - 1) != 0xD9)
        throw PageError(file, "the JPEG file is truncated (it lacks its end-of-image marker)");
    std::vector<Segment> segments;
    for (std::size_t at = 2;;) {
        if (at + 4 > bytes.size() || byte(at) != 0xFF)
            throw PageError(file, "the JPEG file's header is damaged");
        const std::uint8_t marker = byte(at + 1);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == kStartOfScan)
            return segments;
        const std::size_t length = bigEndian16(bytes, at + 2);
        if (length < 2 || at + 2 + length > bytes.size())
            throw PageError(file, "the JPEG file's header is damaged");
        segments.push_back({marker, at, at + 4, length - 2});
        at += 2 + length;
    }
}

bool isExif(const std::string& bytes, const Segment& segment) {
    return segment.marker == kApp1 && segment.payloadLength >= 6 &&
           std::memcmp(bytes.data() + segment.payload, "Exif\0\0", 6) == 0;
}

bool isJfif(const std::string& bytes, const Segment& segment) {
    return segment.marker == kApp0 && segment.payloadLength >= 12 &&
           std::memcmp(bytes.data() + segment.payload, "JFIF\0", 5) == 0;
}

std::optional<Segment> find(const std::string& bytes, const std::vector<Segment>& segments,
                            bool (*kind)(const std::string&, const Segment&)) {
    for (const Segment& segment : segments)
        if (kind(bytes, segment))
            return segment;
    return std::nullopt;
}

unsigned orientationOf(const std::string& bytes, const std::vector<Segment>& segments) {
    const auto exif = find(bytes, segments, isExif);
    if (!exif)
        return 1;
    const auto* payload = reinterpret_cast<const std::uint8_t*>(bytes.data() + exif->payload);
    return ExifOrientation::Read({payload, exif->payloadLength}).value_or(1);
}

// The file with its orientation tag set to `value`: changed where the EXIF block holds one, else a
// block of its own after the JFIF header (which must come first).
std::string tagged(const std::string& file, std::string bytes, const std::vector<Segment>& segments, unsigned value) {
    if (const auto exif = find(bytes, segments, isExif)) {
        std::string payload = bytes.substr(exif->payload, exif->payloadLength);
        if (!ExifOrientation::Write(payload, value))
            throw PageError(file, "the JPEG file's EXIF block has no orientation tag to record the turn in");
        bytes.replace(exif->payload, payload.size(), payload);
        return bytes;
    }
    std::size_t at = 2;
    for (const Segment& segment : segments) {
        if (segment.marker != kApp0)
            break;
        at = segment.payload + segment.payloadLength;
    }
    const std::string payload = ExifOrientation::NewSegment(value);
    const std::size_t length = payload.size() + 2;
    const char header[] = {'\xFF', static_cast<char>(kApp1), static_cast<char>(length >> 8),
                           static_cast<char>(length & 0xFF)};
    bytes.insert(at, std::string(header, sizeof header) + payload);
    return bytes;
}

struct TurboJpegFree {
    void operator()(void* handle) const { tjDestroy(handle); }
};
struct TurboJpegBuffer {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};
using TurboJpeg = std::unique_ptr<void, TurboJpegFree>;

// Whether TurboJPEG turns the image without trimming: both sides whole blocks of its sampling, so
// that no partial block at the right or bottom edge would move to the left or top.
bool turnsPerfectly(tjhandle handle, const std::string& bytes) {
    int width = 0, height = 0, sampling = 0, space = 0;
    if (tjDecompressHeader3(handle, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &width,
                            &height, &sampling, &space) != 0 ||
        sampling < 0 || sampling >= TJ_NUMSAMP)
        return false;
    const int block = std::max(tjMCUWidth[sampling], tjMCUHeight[sampling]);
    return width % block == 0 && height % block == 0;
}

// A quarter turn swaps the JFIF header's two densities; TurboJPEG copies the header as it was.
void swapDensities(const std::string& original, const std::vector<Segment>& originalSegments, std::string& turned,
                   const std::string& file) {
    const auto from = find(original, originalSegments, isJfif);
    const auto to = find(turned, headerSegments(file, turned), isJfif);
    if (!from || !to)
        return;
    // Version (2 bytes) and units (1) follow "JFIF\0"; then the two densities of 2 bytes each.
    const std::size_t density = 8;
    turned.replace(to->payload + density, 2, original, from->payload + density + 2, 2);
    turned.replace(to->payload + density + 2, 2, original, from->payload + density, 2);
}

std::string transformed(const std::string& file, tjhandle handle, const std::string& bytes, unsigned quarterTurns) {
    static constexpr int kOperations[] = {TJXOP_NONE, TJXOP_ROT90, TJXOP_ROT180, TJXOP_ROT270};
    tjtransform transform{};
    transform.op = kOperations[quarterTurns % 4];
    transform.options = TJXOPT_PERFECT;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    const int failed = tjTransform(handle, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 1,
                                   &output, &outputSize, &transform, TJFLAG_STOPONWARNING);
    const std::unique_ptr<unsigned char, TurboJpegBuffer> held(output);
    if (failed != 0 || !output)
        throw PageError(file, std::string("the JPEG data is damaged (") + tjGetErrorStr2(handle) + ")");
    return std::string(reinterpret_cast<const char*>(output), outputSize);
}

} // namespace

std::string JpegTurn::Turned(const std::string& file, const std::string& bytes, unsigned quarterTurns,
                             bool& losslessly) {
    const std::vector<Segment> segments = headerSegments(file, bytes);
    const unsigned orientation = orientationOf(bytes, segments);
    const TurboJpeg handle(tjInitTransform());
    if (!handle)
        throw PageError(file, "the JPEG transformer cannot be started");
    // A page already turned by its tag goes on by its tag, so that the two never add up wrongly.
    losslessly = orientation == 1 && turnsPerfectly(handle.get(), bytes);
    if (!losslessly)
        return tagged(file, bytes, segments, ExifOrientation::Turned(orientation, quarterTurns));
    std::string turned = transformed(file, handle.get(), bytes, quarterTurns);
    if (quarterTurns % 2 == 1)
        swapDensities(bytes, segments, turned, file);
    return turned;
}

} // namespace orl
