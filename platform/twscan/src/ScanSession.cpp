/*
 * Runs a scan through a helper: start opens the device, havePaper and scanPage work through the
 * pages, and end cancels and closes. m_mutex admits one such call at a time, while cancelling goes
 * round it through m_cancelRequested and m_cancelScanner. With a feeder, scanPage requests the
 * next page before putting the current one in place; that request waits in m_readAhead until
 * havePaper or the next scanPage collects it. A page that does not end as Written clears
 * m_paperLeft, and a failed helper closes the device as well.
 */
#include "ScanSession.h"

#include "OperatorNotice.h"
#include "PageName.h"
#include "twscan/twscan.h"

#include <QCoreApplication>
#include <QString>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace twscan {

namespace {

// Writes the low 32 bits with the lowest byte first, whatever the host's byte order: 300 becomes
// 2C 01 00 00.
void putInt(unsigned char* block, std::size_t offset, std::int64_t value) {
    const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
    for (int i = 0; i < 4; ++i)
        block[offset + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Longer than a cancelled page takes to end (the helper's grace period, then its kill).
constexpr auto kEndPatience = std::chrono::seconds(5);

void tell(PageOutcome outcome) {
    if (const char* message = operatorMessage(outcome))
        postOperatorNotice(QCoreApplication::translate("twscan::Notice", message));
}

int bitsOf(ColourMode mode) {
    switch (mode) {
    case ColourMode::BlackWhite:
        return 1;
    case ColourMode::Grey:
        return 8;
    case ColourMode::Colour:
        return 24;
    }
    return 0;
}

// The operator's language: the library installs its translations in the application.
QString translated(const char* text) {
    return QCoreApplication::translate("twscan::ScanSession", text);
}

QString skipReasonText(SkippedOption::Reason reason) {
    switch (reason) {
    case SkippedOption::Reason::NoSuchOption:
        return translated(QT_TRANSLATE_NOOP("twscan::ScanSession", "the scanner has no such setting"));
    case SkippedOption::Reason::Refused:
        return translated(QT_TRANSLATE_NOOP("twscan::ScanSession", "the scanner does not take this value"));
    case SkippedOption::Reason::CommonSetting:
        return translated(QT_TRANSLATE_NOOP("twscan::ScanSession", "set under [scan]"));
    }
    return {};
}

int sourceCode(PaperSource source) {
    switch (source) {
    case PaperSource::Flatbed:
        return TWSCAN_SOURCE_FLATBED;
    case PaperSource::Feeder:
        return TWSCAN_SOURCE_FEEDER;
    case PaperSource::Duplex:
        return TWSCAN_SOURCE_DUPLEX;
    }
    return TWSCAN_SOURCE_FLATBED;
}

} // namespace

ScanSession& ScanSession::instance() {
    static ScanSession session;
    return session;
}

ScanSession::~ScanSession() {
    end();
}

bool ScanSession::openDevice() {
    auto scanner = std::make_unique<RemoteScanner>(RemoteScanner::configuredStallLimit(), m_cancelRequested);
    // Published before the device is opened: a quit while a driver hangs in opening reaches it.
    setScanner(std::move(scanner));
    auto result = m_scanner->open();
    if (const auto* failed = std::get_if<RemoteScanner::OpenFailed>(&result)) {
        // A remembered device that is gone is reported at once, not searched for.
        if (failed->named && failed->outcome != PageOutcome::DriverStopped &&
            failed->outcome != PageOutcome::NotResponding)
            postOperatorNotice(QCoreApplication::translate(
                                   "twscan::Notice", "The scanner \"%1\" cannot be found. Check that it is "
                                                     "connected, or choose another scanner.")
                                   .arg(QString::fromStdString(failed->device)));
        else
            tell(failed->outcome);
        // With no scanner left, fillInfo, scanPage and havePaper return false until a later start
        // succeeds.
        setScanner(nullptr);
        return false;
    }
    auto& opened = std::get<RemoteScanner::Opened>(result);
    reportSkipped(opened.device, opened.skipped);
    m_deviceName = opened.device;
    m_mode = opened.mode;
    m_source = opened.source;
    m_area = opened.area;
    m_dpi = opened.dpi;
    return true;
}

void ScanSession::reportSkipped(const std::string& device, const std::vector<SkippedOption>& skipped) {
    QString list;
    for (const SkippedOption& option : skipped) {
        // A file that stays as it is would otherwise repeat the same note before every scan.
        const std::string entry = option.name + "=" + option.value;
        // The device is part of the key, so the same entry on another scanner is reported once
        // more, as is a changed value. The reason is not part of it.
        if (!m_reportedSkips.insert(device + "\n" + entry).second)
            continue;
        list += u'\n' + QString::fromStdString(entry) + QStringLiteral(" (") + skipReasonText(option.reason) +
                u')';
    }
    if (list.isEmpty())
        return;
    const QString note = translated(QT_TRANSLATE_NOOP(
        "twscan::ScanSession",
        "Some stored settings of the scanner \"%1\" were skipped; the scan goes on without them:"));
    // The list is appended after arg() has run, so a "%1" inside an option's value is left as it
    // is.
    postOperatorNotice(note.arg(QString::fromStdString(device)) + list);
}

bool ScanSession::start() {
    // Must come before the lock: end() takes m_mutex itself, and a std::mutex cannot be locked
    // twice by one thread.
    end();
    std::lock_guard lock(m_mutex);
    // Clears the request that end() has just raised. scanPage holds m_mutex for its whole page, so
    // the flag cannot be cleared under a page that is still being cancelled.
    m_cancelRequested = false;
    m_saveMilliseconds = 0;
    m_pageStarted = false;
    if (!openDevice())
        return false;
    // Taken for granted until a page or havePaper shows otherwise.
    m_paperLeft = true;
    return true;
}

void ScanSession::setScanner(std::unique_ptr<RemoteScanner> scanner) {
    {
        std::lock_guard cancelLock(m_cancelMutex);
        // The new pointer is published before the old scanner is destroyed, so a cancel cannot
        // reach a dead one. After the swap the parameter owns the old scanner and destroys it on
        // return.
        m_cancelScanner = scanner.get();
    }
    // The old helper is ended outside the lock: a cancel never waits for it.
    std::swap(m_scanner, scanner);
}

void ScanSession::closeDevice() {
    m_readAhead.reset();
    setScanner(nullptr);
    m_pageStarted = false;
    m_paperLeft = false;
}

void ScanSession::cancelRunningPage() {
    // The flag goes up first: a page not yet begun is refused by it, and one being read is stopped
    // by the call below. Holding m_cancelMutex keeps the scanner alive during that call, because
    // setScanner needs the same lock before it lets go of it.
    m_cancelRequested = true;
    std::lock_guard cancelLock(m_cancelMutex);
    if (m_cancelScanner)
        m_cancelScanner->cancel();
}

void ScanSession::end() {
    cancelRunningPage();
    // The page being read ends within the cancel's grace period; a caller on the window's thread
    // waits no longer than this for it. Then the scan's own thread, refused every further page, ends
    // the session.
    std::unique_lock lock(m_mutex, std::defer_lock);
    // Polled, not a timed lock: ThreadSanitizer's runtime does not see pthread_mutex_clocklock, and
    // would report every access under the lock as a race.
    for (const auto giveUp = std::chrono::steady_clock::now() + kEndPatience;
         !lock.try_lock() && std::chrono::steady_clock::now() < giveUp;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (lock.owns_lock())
        closeDevice();
}

void ScanSession::report(PageOutcome outcome) {
    tell(outcome);
    // closeDevice destroys m_scanner, so scanPage and havePaper call this last and do not use the
    // scanner afterwards.
    if (m_scanner && m_scanner->failed())
        closeDevice();
}

bool ScanSession::fillInfo(unsigned char* block) {
    if (!block)
        return false;
    std::lock_guard lock(m_mutex);
    // Cleared even when no device is open, so the caller does not read old contents. Without a
    // scan area the four edges stay 0.
    std::memset(block, 0, TWSCAN_INFO_BYTES);
    if (!m_scanner)
        return false;
    putInt(block, 0, TWSCAN_INFO_MAGIC);
    putInt(block, 4, static_cast<int>(m_mode));
    putInt(block, 8, bitsOf(m_mode));
    putInt(block, 12, std::lround(m_dpi));
    putInt(block, 16, std::lround(m_dpi));
    putInt(block, 20, sourceCode(m_source));
    if (m_area) {
        // The block takes edges, not sizes, in hundredths: a left of 10.5 and a width of 200 are
        // stored as 1050 and 21050.
        putInt(block, 24, std::lround(m_area->left * 100));
        putInt(block, 28, std::lround(m_area->top * 100));
        putInt(block, 32, std::lround((m_area->left + m_area->width) * 100));
        putInt(block, 36, std::lround((m_area->top + m_area->height) * 100));
    }
    // A long name is cut one byte short of the field, and the zero left by the memset ends it.
    const std::string& name = m_deviceName;
    std::memcpy(block + TWSCAN_INFO_DEVICE_OFFSET, name.data(),
                std::min<std::size_t>(name.size(), TWSCAN_INFO_DEVICE_BYTES - 1));
    return true;
}

bool ScanSession::scanPage(unsigned char* record) {
    const auto name = pageNameFromField(record, TWSCAN_NAME_BYTES);
    if (!name)
        return false;
    std::lock_guard lock(m_mutex);
    if (!m_scanner || m_cancelRequested)
        return false;
    Page page = readPage(*name);
    PageOutcome outcome = checked(page);
    double busyMilliseconds = page.busyMilliseconds;
    if (outcome == PageOutcome::Written) {
        // Comes after checked(), because a rejected page ends the helper, and before commit, so
        // that the feeder works while the file is put in place.
        if (m_source != PaperSource::Flatbed)
            readAheadAfter(*name);
        const auto putStart = std::chrono::steady_clock::now();
        // The terminator is copied into the record too, so the placed name may have at most
        // TWSCAN_NAME_BYTES - 1 bytes.
        const auto placed = page.file->commit(*name, TWSCAN_NAME_BYTES);
        busyMilliseconds +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - putStart).count();
        if (placed)
            std::memcpy(record, placed->c_str(), placed->size() + 1);
        else
            outcome = PageOutcome::WriteFailed;
    }
    m_saveMilliseconds = static_cast<float>(busyMilliseconds);
    // A flatbed gives one page for each start, and any failure ends the run of pages.
    if (outcome != PageOutcome::Written || m_source == PaperSource::Flatbed)
        m_paperLeft = false;
    report(outcome);
    return outcome == PageOutcome::Written;
}

ScanSession::Page ScanSession::readPage(const std::string& pagePath) {
    // A page read ahead already has its file, made in the previous page's folder, so pagePath is
    // not used for it here; scanPage passes the wanted name to commit.
    if (m_readAhead)
        return takeReadAhead();
    // The file is made before the device starts, so an unwritable folder costs no paper.
    auto file = PageFile::create(pagePath);
    if (!file)
        return {PageOutcome::WriteFailed, nullptr, 0, {}};
    // The flag says that havePaper has already started this page. It covers one page only and is
    // cleared at once, or the next request would claim a start that never took place.
    m_scanner->requestPage(file->descriptor(), m_pageStarted);
    m_pageStarted = false;
    const RemoteScanner::Page page = m_scanner->waitDone();
    return {page.outcome, std::move(file), page.busyMilliseconds, page.announced};
}

PageOutcome ScanSession::checked(Page& page) {
    if (page.outcome != PageOutcome::Written)
        return page.outcome;
    // The resolution reported when the device was opened replaces the announced one, so the page
    // is sealed against the session's own value.
    page.announced.dpi = m_dpi;
    if (page.file->seal(page.announced))
        return PageOutcome::Written;
    m_scanner->reject();
    return m_scanner->fault();
}

ScanSession::Page ScanSession::takeReadAhead() {
    const RemoteScanner::Page page = m_scanner->waitDone();
    // The file is moved out before the reset, which would otherwise destroy it along with the
    // request. Once the request is gone, the next readPage asks for a new page.
    Page taken{page.outcome, std::move(m_readAhead->file), page.busyMilliseconds, page.announced};
    m_readAhead.reset();
    return taken;
}

void ScanSession::readAheadAfter(const std::string& pagePath) {
    if (m_cancelRequested || m_scanner->failed())
        return;
    // Made in this page's folder, where the next one is expected; an unwritable folder costs no paper.
    auto file = PageFile::create(pagePath);
    // Not reported here: with nothing read ahead, the next readPage makes its own file and returns
    // WriteFailed if that fails as well.
    if (!file)
        return;
    m_scanner->requestPage(file->descriptor(), false);
    // The start is left unknown, so this thread can go on to commit without waiting; havePaper
    // fills it in when asked.
    m_readAhead = ReadAhead{std::move(file), std::nullopt};
}

bool ScanSession::havePaper() {
    std::lock_guard lock(m_mutex);
    if (!m_scanner || !m_paperLeft || m_cancelRequested)
        return false;
    // A page started but not yet fetched answers yes again, so repeated calls do not draw in
    // another sheet.
    if (m_source == PaperSource::Flatbed || m_pageStarted)
        return true;
    // Only starting the next page tells whether the feeder holds one.
    PageOutcome outcome;
    if (m_readAhead) {
        // The answer is kept, so that a second call before scanPage does not wait again for the
        // same start.
        if (!m_readAhead->started)
            m_readAhead->started = m_scanner->waitStarted();
        if (*m_readAhead->started == PageOutcome::Written)
            return true;
        // A failed start is still collected: this clears the request and gives the page's final
        // outcome for the report.
        outcome = takeReadAhead().outcome;
    } else {
        outcome = m_scanner->startPage();
        if (outcome == PageOutcome::Written) {
            m_pageStarted = true;
            return true;
        }
    }
    // Later calls now return false at the first check, without asking the device again, until
    // start is called.
    m_paperLeft = false;
    report(outcome);
    return false;
}

} // namespace twscan
