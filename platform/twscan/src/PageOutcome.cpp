/*
 * Translates between three vocabularies: a SANE status becomes a page outcome, and an outcome
 * becomes the sentence shown to the operator. Both functions are plain mappings without state, so
 * they can be called from any thread. Some outcomes, such as WriteFailed and DriverStopped, have
 * no SANE status behind them and must be set by other code.
 */
#include "PageOutcome.h"

#include <QtGlobal>

namespace twscan {

PageOutcome outcomeOf(SANE_Status status, bool cancelRequested) {
    // Must come before the switch, which would report the I/O error as a lost device. Other
    // statuses keep their meaning after a cancel: a jam is still reported as a jam.
    if (cancelRequested && (status == SANE_STATUS_CANCELLED || status == SANE_STATUS_IO_ERROR))
        return PageOutcome::Cancelled;
    switch (status) {
    case SANE_STATUS_GOOD:
        return PageOutcome::Written;
    case SANE_STATUS_EOF: // where data was due: the page ended before it began
        return PageOutcome::Incomplete;
    case SANE_STATUS_NO_DOCS:
        return PageOutcome::NoPaper;
    // Reached when the driver reports a cancel that was not requested here.
    case SANE_STATUS_CANCELLED:
        return PageOutcome::Cancelled;
    case SANE_STATUS_JAMMED:
        return PageOutcome::Jammed;
    case SANE_STATUS_COVER_OPEN:
        return PageOutcome::CoverOpen;
    case SANE_STATUS_IO_ERROR:
        return PageOutcome::DeviceLost;
    // Takes in the remaining statuses, such as SANE_STATUS_DEVICE_BUSY or SANE_STATUS_NO_MEM, so a
    // status without its own case still counts as a failure.
    default:
        return PageOutcome::DeviceError;
    }
}

const char* operatorMessage(PageOutcome outcome) {
    switch (outcome) {
    case PageOutcome::Jammed:
        // The macro marks the text for Qt's translation tools and yields the English literal
        // unchanged; the caller has to look up the translation under the same context.
        return QT_TRANSLATE_NOOP("twscan::Notice",
                                 "The paper is jammed in the document feeder. Clear the jam and scan again.");
    case PageOutcome::CoverOpen:
        return QT_TRANSLATE_NOOP("twscan::Notice", "The scanner cover is open. Close it and scan again.");
    case PageOutcome::DeviceLost:
        return QT_TRANSLATE_NOOP(
            "twscan::Notice",
            "The connection to the scanner was lost. Check that it is switched on and connected.");
    case PageOutcome::DeviceError:
        return QT_TRANSLATE_NOOP("twscan::Notice", "The scanner reported an error and stopped.");
    case PageOutcome::WriteFailed:
        return QT_TRANSLATE_NOOP(
            "twscan::Notice",
            "The page could not be written to the working folder. Check that the folder exists, "
            "can be written to and that the disk is not full.");
    case PageOutcome::Incomplete:
        return QT_TRANSLATE_NOOP("twscan::Notice",
                                 "The scanner ended the page early; the page was not saved.");
    case PageOutcome::Unsupported:
        return QT_TRANSLATE_NOOP("twscan::Notice",
                                 "The scanner sends images in a form that cannot be saved.");
    case PageOutcome::DriverStopped:
        return QT_TRANSLATE_NOOP("twscan::Notice",
                                 "The scanner's driver stopped. The page being scanned was not saved; the "
                                 "pages before it are kept. Scan again to go on.");
    case PageOutcome::NotResponding:
        return QT_TRANSLATE_NOOP("twscan::Notice",
                                 "The scanner stopped responding. The page being scanned was not saved; the "
                                 "pages before it are kept. Check the scanner and scan again to go on.");
    // No message for these three, so a caller must check for null before showing the result.
    case PageOutcome::Written:
    case PageOutcome::NoPaper:
    case PageOutcome::Cancelled:
        return nullptr;
    }
    return nullptr;
}

} // namespace twscan
