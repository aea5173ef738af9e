/*
 * Finds how a page's print stands: first its quarter turns, then the small tilt that remains. Both
 * are read from one ink bitmap reduced to its print. A page that cannot be loaded or examined
 * gives the default result, as standard exceptions do not leave Read.
 */
#include <document/PageTurnReader.h>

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

PageTurn turnOf(const GreyRaster& page) {
    std::optional<InkBitmap> print = InkBitmap::Of(page);
    if (!print)
        return {};
    print->KeepPrint(page.dpi);
    PageTurn turn;
    turn.quarterTurns = OrientationFinder::QuarterTurns(*print);
    if (turn.quarterTurns != 0) {
        // The tilt is measured on the upright print, so the bitmap is turned first. If that fails,
        // the quarter turns found are given up too.
        print = print->TurnedClockwise(turn.quarterTurns);
        if (!print)
            return {};
    }
    const std::optional<double> tilt = TiltFinder::Find(*print, page.dpi);
    // The limit holds for either direction; a smaller tilt is left out of the result.
    if (tilt && std::abs(*tilt) >= PageTurn::kMinTiltDegrees)
        turn.tiltDegrees = *tilt;
    return turn;
}

} // namespace

PageTurn PageTurnReader::Read(const std::string& path) {
    // Declared before the page is loaded, so the imaging API stays started until the reading is
    // done.
    const ImagingApiSession imagingApi;
    try {
        const std::optional<GreyRaster> page = GreyRaster::Load(path, kDpi);
        return page ? Read(*page) : PageTurn{};
    } catch (const std::exception&) {
        return {};
    }
}

PageTurn PageTurnReader::Read(const GreyRaster& page) {
    quietLeptonica();
    try {
        return turnOf(page);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace orl
