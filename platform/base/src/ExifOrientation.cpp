/*
 * Finds the orientation entry in an EXIF payload to read or overwrite it, builds a payload where
 * there is none, and does the arithmetic of turns on the eight values. Read and Write both locate
 * the value through find, so they agree on which two bytes hold it and in which byte order. The
 * turn functions share one table, searched from value to turn and indexed from turn to value.
 */
#include "base/ExifOrientation.h"

#include <cstring>

namespace orl {

namespace {

constexpr std::uint8_t kSignature[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint16_t kTagOrientation = 0x0112;
constexpr std::uint16_t kTypeShort = 3;
// The values by mirroring (row) and clockwise quarter turns (column).
constexpr unsigned kValues[2][4] = {{1, 6, 3, 8}, {2, 7, 4, 5}};

// Where the tag's value lies in the payload, and the payload's byte order.
struct Place {
    std::size_t offset;
    bool bigEndian;
};

std::optional<std::uint32_t> readNumber(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t size,
                                        bool bigEndian) {
    // Subtracting instead of adding keeps a huge offset taken from the file from wrapping round
    // and passing the check.
    if (offset > bytes.size() || size > bytes.size() - offset)
        return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | bytes[bigEndian ? offset + i : offset + size - 1 - i];
    return value;
}

std::optional<Place> find(std::span<const std::uint8_t> app1) {
    // The signature and the eight-byte TIFF header must both be there, as the byte order mark is
    // read below without a check of its own.
    if (app1.size() < sizeof kSignature + 8 || std::memcmp(app1.data(), kSignature, sizeof kSignature) != 0)
        return std::nullopt;
    const auto tiff = app1.subspan(sizeof kSignature);
    if (!((tiff[0] == 'I' && tiff[1] == 'I') || (tiff[0] == 'M' && tiff[1] == 'M')))
        return std::nullopt;
    const bool bigEndian = tiff[0] == 'M';
    const auto directory = readNumber(tiff, 4, 4, bigEndian);
    const auto count = directory ? readNumber(tiff, *directory, 2, bigEndian) : std::nullopt;
    if (!count)
        return std::nullopt;
    for (std::uint32_t i = 0; i < *count; ++i) {
        // Entries of 12 bytes follow the two-byte count: with the directory at 8, the second entry
        // starts at 8 + 2 + 12 = 22.
        const std::size_t entry = std::size_t{*directory} + 2 + 12 * std::size_t{i};
        const auto tag = readNumber(tiff, entry, 2, bigEndian);
        const auto type = readNumber(tiff, entry + 2, 2, bigEndian);
        // Probing the value's two bytes here lets Write store at the returned place without
        // another bounds check.
        if (!tag || !type || !readNumber(tiff, entry + 8, 2, bigEndian))
            return std::nullopt;
        if (*tag == kTagOrientation && *type == kTypeShort)
            return Place{sizeof kSignature + entry + 8, bigEndian};
    }
    return std::nullopt;
}

} // namespace

std::optional<unsigned> ExifOrientation::Read(std::span<const std::uint8_t> app1) {
    const auto place = find(app1);
    if (!place)
        return std::nullopt;
    const auto value = readNumber(app1, place->offset, 2, place->bigEndian);
    if (!value || *value < 1 || *value > 8)
        return std::nullopt;
    return *value;
}

bool ExifOrientation::Write(std::string& app1, unsigned value) {
    const auto place = find({reinterpret_cast<const std::uint8_t*>(app1.data()), app1.size()});
    if (!place || value < 1 || value > 8)
        return false;
    // A value of 1..8 fits the low byte, which comes second in big-endian order and first in
    // little-endian.
    app1[place->offset + (place->bigEndian ? 0 : 1)] = 0;
    app1[place->offset + (place->bigEndian ? 1 : 0)] = static_cast<char>(value);
    return true;
}

std::string ExifOrientation::NewSegment(unsigned value) {
    // Big-endian TIFF header, one directory of one SHORT entry, no next directory.
    std::string payload(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
    const std::uint8_t tiff[] = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, kTypeShort, 0, 0, 0, 1,
                                 0, static_cast<std::uint8_t>(value), 0, 0, 0, 0, 0, 0};
    payload.append(reinterpret_cast<const char*>(tiff), sizeof tiff);
    return payload;
}

// Value 7 is found in row 1, column 1: mirrored, then one quarter turn. A value outside the table
// counts as no turn.
ExifOrientation::Turn ExifOrientation::TurnOf(unsigned value) {
    for (unsigned mirrored = 0; mirrored < 2; ++mirrored)
        for (unsigned turns = 0; turns < 4; ++turns)
            if (kValues[mirrored][turns] == value)
                return {mirrored == 1, turns};
    return {};
}

unsigned ExifOrientation::ValueOf(Turn turn) {
    return kValues[turn.mirrored ? 1 : 0][turn.quarterTurns % 4];
}

// Mirroring comes first, so a further turn only adds to the count: 5 is mirrored with three turns,
// and one more wraps to none, giving 2.
unsigned ExifOrientation::Turned(unsigned value, unsigned quarterTurns) {
    Turn turn = TurnOf(value);
    turn.quarterTurns = (turn.quarterTurns + quarterTurns) % 4;
    return ValueOf(turn);
}

} // namespace orl
