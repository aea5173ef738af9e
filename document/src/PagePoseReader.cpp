#include <document/PagePoseReader.h>

#include "GreyRaster.h"
#include "ImagingApiSession.h"
#include "InkBitmap.h"
#include "OrientationFinder.h"
#include "TiltFinder.h"

#include <leptonica/allheaders.h>

#include <cmath>
#include <exception>
#include <mutex>

namespace orl {

namespace {

// Leptonica tells of what it cannot do on standard error; here that only means no turn is found.
void quietLeptonica() {
    static std::once_flag once;
    std::call_once(once, [] { setMsgSeverity(L_SEVERITY_NONE); });
}

// The tilt of the print whichever way its lines run: a page whose orientation is not told (Chinese
// fed sideways, a form) may have its lines across the rows, and weaker structure along them would
// give a wrong angle. The way with the sharper profile is the lines' way; the tilt is the same turn
// seen from either.
std::optional<double> tiltOf(const InkBitmap& print, double dpi, bool eitherWay) {
    std::optional<TiltFinder::Tilt> tilt = TiltFinder::Find(print, dpi);
    if (!eitherWay)
        return tilt ? std::optional(tilt->degrees) : std::nullopt;
    const std::optional<InkBitmap> across = print.TurnedClockwise(1);
    const std::optional<TiltFinder::Tilt> other = across ? TiltFinder::Find(*across, dpi) : std::nullopt;
    if (other && (!tilt || other->sharpness > tilt->sharpness))
        tilt = other;
    return tilt ? std::optional(tilt->degrees) : std::nullopt;
}

PagePose turnOf(const GreyRaster& page) {
    std::optional<InkBitmap> print = InkBitmap::Of(page);
    if (!print)
        return {};
    print->KeepPrint(page.dpi);
    PagePose turn;
    turn.quarterTurns = OrientationFinder::QuarterTurns(*print);
    if (turn.quarterTurns != 0) {
        print = print->TurnedClockwise(turn.quarterTurns);
        if (!print)
            return {};
    }
    const std::optional<double> tilt = tiltOf(*print, page.dpi, turn.quarterTurns == 0);
    if (tilt && std::abs(*tilt) >= PagePose::kMinTiltDegrees)
        turn.tiltDegrees = *tilt;
    return turn;
}

} // namespace

PagePose PagePoseReader::Read(const std::string& path) {
    const ImagingApiSession imagingApi;
    try {
        const std::optional<GreyRaster> page = GreyRaster::Load(path, kDpi);
        return page ? Read(*page) : PagePose{};
    } catch (const std::exception&) {
        return {};
    }
}

PagePose PagePoseReader::Read(const GreyRaster& page) {
    quietLeptonica();
    try {
        return turnOf(page);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace orl
