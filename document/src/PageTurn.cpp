/*
 * Turns a page file in place: reads it, makes the turned bytes by the file's kind, then rewrites
 * it. A JPEG that could not be turned losslessly is reported as Tagged, and failures come back as
 * a status with a reason.
 */
#include "document/PageTurn.h"

#include "G4Turn.h"
#include "JpegTurn.h"
#include "PageError.h"

#include <base/DurableFile.h>
#include <base/SmallFile.h>

#include <cerrno>
#include <cstring>

namespace orl {

namespace {

// Far beyond a colour page at 600 dpi.
constexpr std::size_t kLargestPage = std::size_t{1} << 30;

bool isJpeg(const std::string& bytes) {
    return bytes.size() >= 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0;
}

bool isTiff(const std::string& bytes) {
    // The length is given because both signatures hold a zero byte, at which a plain literal would
    // end: "MM" alone would be left of the second.
    return bytes.size() >= 4 && (bytes.compare(0, 4, std::string("II*\0", 4)) == 0 || bytes.compare(0, 4, std::string("MM\0*", 4)) == 0);
}

PageTurn::Result failure(PageTurn::Status status, std::string reason) {
    return {status, std::move(reason)};
}

} // namespace

PageTurn::Result PageTurn::Turn(const std::string& file, unsigned quarterTurns) {
    // Whole rounds, 0, 4 or 8 quarter turns, return before the file is even read.
    if (quarterTurns % 4 == 0)
        return {};
    const auto bytes = SmallFile::Read(file, kLargestPage);
    if (!bytes)
        return failure(Status::BadPage, std::string("the page cannot be read: ") + std::strerror(errno));
    std::string turned;
    Status status = Status::Turned;
    try {
        if (isJpeg(*bytes)) {
            bool losslessly = false;
            turned = JpegTurn::Turned(file, *bytes, quarterTurns, losslessly);
            status = losslessly ? Status::Turned : Status::Tagged;
        } else if (isTiff(*bytes)) {
            turned = G4Turn::Turned(file, quarterTurns);
        } else {
            return failure(Status::BadPage, "only JPEG and CCITT G4 pages are turned");
        }
    } catch (const PageError& error) {
        return failure(Status::BadPage, error.what());
    }
    // Reached only once the turned bytes are complete in memory, so a page that cannot be turned
    // is never rewritten.
    if (!DurableFile::Rewrite(file, turned))
        return failure(Status::NotWritten, std::string("the turned page cannot be written: ") + std::strerror(errno));
    return {status, {}};
}

} // namespace orl
