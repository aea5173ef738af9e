// The library's C interface over the scan session and the two dialogs.
#include "twscan/twscan.h"

#include "LibraryTranslator.h"
#include "NoticeBox.h"
#include "OperatorNotice.h"
#include "ScanSession.h"
#include "SettingsDialog.h"
#include "SourceDialog.h"

using twscan::ScanSession;

namespace {

// The scanning core reports through whatever sink it is given; the library shows message boxes.
[[maybe_unused]] const bool g_noticeBoxInstalled =
    (twscan::setOperatorNoticeSink(&twscan::showNoticeBox), true);

} // namespace

extern "C" {

int TwainSelectSource(int) {
    twscan::installLibraryTranslator();
    return twscan::SourceDialog::run() ? 1 : 0;
}

int TwainSetUI(void) {
    twscan::installLibraryTranslator();
    return twscan::SettingsDialog::run() ? 1 : 0;
}

int TwainScanStart(int, int, int, int, int, int, int, int, int, int, int, int, int) {
    // Stored settings are used whether or not the caller accepted them: this call never shows a window.
    twscan::installLibraryTranslator();
    return ScanSession::instance().start() ? 1 : 0;
}

int TwainGetDSInfo(void* info) {
    return ScanSession::instance().fillInfo(static_cast<unsigned char*>(info)) ? 1 : 0;
}

int TwainScanImage(void* record) {
    return ScanSession::instance().scanPage(static_cast<unsigned char*>(record)) ? 1 : 0;
}

int TwainHavePaper(void) {
    return ScanSession::instance().havePaper() ? 1 : 0;
}

float TW_GetSaveTime(void) {
    return ScanSession::instance().saveMilliseconds();
}

int TwainScanEnd(void) {
    ScanSession::instance().end();
    return 1;
}
}
