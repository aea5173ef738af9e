#include "ScanSession.h"

#include "DeviceChoice.h"
#include "DeviceOptions.h"
#include "OperatorNotice.h"
#include "PageName.h"
#include "PageReadAhead.h"
#include "SettingsStore.h"
#include "StoredOptions.h"
#include "TiffPageWriter.h"
#include "twscan/twscan.h"

#include <QCoreApplication>
#include <QString>

#include <cmath>
#include <cstring>

namespace twscan {

namespace {

void putInt(unsigned char* block, std::size_t offset, std::int64_t value) {
    const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
    for (int i = 0; i < 4; ++i)
        block[offset + i] = static_cast<unsigned char>(v >> (8 * i));
}

void report(PageOutcome outcome) {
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

std::unique_ptr<SaneDevice> ScanSession::openDevice() {
    const ScanSettings settings = SettingsStore::load();
    const DeviceChoice choice = chooseDevice(settings);
    SANE_Status status = SANE_STATUS_GOOD;
    auto device = SaneDevice::open(choice.name, status);
    if (!device) {
        // A remembered device that is gone is reported at once, not searched for.
        if (choice.named)
            postOperatorNotice(QCoreApplication::translate(
                                   "twscan::Notice", "The scanner \"%1\" cannot be found. Check that it is "
                                                     "connected, or choose another scanner.")
                                   .arg(QString::fromStdString(choice.name)));
        else
            report(outcomeOf(status, false));
        return nullptr;
    }
    DeviceOptions options(*device);
    options.apply(settings);
    reportSkipped(choice.name, StoredOptions::apply(*device, SettingsStore::deviceOptions(choice.name)));
    m_mode = options.mode();
    m_source = options.source();
    m_area = options.area();
    const double dpi = options.resolution();
    m_format = PageFormat{m_mode == ColourMode::BlackWhite, dpi, dpi};
    return device;
}

void ScanSession::reportSkipped(const std::string& device, const std::vector<SkippedOption>& skipped) {
    QString list;
    for (const SkippedOption& option : skipped) {
        // A file that stays as it is would otherwise repeat the same note before every scan.
        const std::string entry = option.name + "=" + option.value;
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
    postOperatorNotice(note.arg(QString::fromStdString(device)) + list);
}

bool ScanSession::start() {
    end();
    std::lock_guard lock(m_mutex);
    auto device = openDevice();
    if (!device)
        return false;
    m_cancelRequested = false;
    m_saveMilliseconds = 0;
    m_pageStarted = false;
    m_paperLeft = true;
    takeDevice(std::move(device));
    return true;
}

void ScanSession::takeDevice(std::unique_ptr<SaneDevice> device) {
    std::lock_guard cancelLock(m_cancelMutex);
    m_cancelDevice = device.get();
    m_device = std::move(device);
}

void ScanSession::closeDevice() {
    m_readAhead.reset();
    takeDevice(nullptr);
    m_pageStarted = false;
    m_paperLeft = false;
}

void ScanSession::cancelRunningPage() {
    m_cancelRequested = true;
    std::lock_guard cancelLock(m_cancelMutex);
    if (m_cancelDevice)
        m_cancelDevice->cancelFromAnyThread();
}

void ScanSession::end() {
    cancelRunningPage();
    std::lock_guard lock(m_mutex);
    closeDevice();
}

bool ScanSession::fillInfo(unsigned char* block) {
    if (!block)
        return false;
    std::lock_guard lock(m_mutex);
    std::memset(block, 0, TWSCAN_INFO_BYTES);
    if (!m_device)
        return false;
    putInt(block, 0, TWSCAN_INFO_MAGIC);
    putInt(block, 4, static_cast<int>(m_mode));
    putInt(block, 8, bitsOf(m_mode));
    putInt(block, 12, std::lround(m_format.xDpi));
    putInt(block, 16, std::lround(m_format.yDpi));
    putInt(block, 20, sourceCode(m_source));
    if (m_area) {
        putInt(block, 24, std::lround(m_area->left * 100));
        putInt(block, 28, std::lround(m_area->top * 100));
        putInt(block, 32, std::lround((m_area->left + m_area->width) * 100));
        putInt(block, 36, std::lround((m_area->top + m_area->height) * 100));
    }
    const std::string& name = m_device->name();
    std::memcpy(block + TWSCAN_INFO_DEVICE_OFFSET, name.data(),
                std::min<std::size_t>(name.size(), TWSCAN_INFO_DEVICE_BYTES - 1));
    return true;
}

bool ScanSession::scanPage(unsigned char* record) {
    const auto name = pageNameFromField(record, TWSCAN_NAME_BYTES);
    if (!name)
        return false;
    std::lock_guard lock(m_mutex);
    if (!m_device || m_cancelRequested)
        return false;
    auto [outcome, writer] = readPage(*name);
    if (outcome == PageOutcome::Written) {
        if (m_source != PaperSource::Flatbed)
            readAheadAfter(*name);
        const auto placed = writer->commit(*name, TWSCAN_NAME_BYTES);
        if (placed)
            std::memcpy(record, placed->c_str(), placed->size() + 1);
        else
            outcome = PageOutcome::WriteFailed;
    }
    m_saveMilliseconds = writer ? static_cast<float>(writer->busyMilliseconds()) : 0.0f;
    if (outcome != PageOutcome::Written || m_source == PaperSource::Flatbed)
        m_paperLeft = false;
    report(outcome);
    return outcome == PageOutcome::Written;
}

PageReadAhead::Page ScanSession::readPage(const std::string& pagePath) {
    if (m_readAhead)
        return takeReadAhead();
    // The file is made before the device starts, so an unwritable folder costs no paper.
    auto writer = TiffPageWriter::create(pagePath);
    if (!writer)
        return {PageOutcome::WriteFailed, nullptr};
    PageScanner scanner(*m_device, m_cancelRequested);
    const PageOutcome outcome = scanner.scan(*writer, m_format, m_pageStarted);
    m_pageStarted = false;
    return {outcome, std::move(writer)};
}

PageReadAhead::Page ScanSession::takeReadAhead() {
    PageReadAhead::Page page = m_readAhead->finish();
    m_readAhead.reset();
    return page;
}

void ScanSession::readAheadAfter(const std::string& pagePath) {
    if (m_cancelRequested)
        return;
    // Made in this page's folder, where the next one is expected; an unwritable folder costs no paper.
    auto writer = TiffPageWriter::create(pagePath);
    if (writer)
        m_readAhead = std::make_unique<PageReadAhead>(*m_device, m_cancelRequested, m_format, std::move(writer));
}

bool ScanSession::havePaper() {
    std::lock_guard lock(m_mutex);
    if (!m_device || !m_paperLeft || m_cancelRequested)
        return false;
    if (m_source == PaperSource::Flatbed || m_pageStarted)
        return true;
    // Only starting the next page tells whether the feeder holds one.
    if (m_readAhead && m_readAhead->pageStarted())
        return true;
    const PageOutcome outcome =
        m_readAhead ? takeReadAhead().outcome : PageScanner(*m_device, m_cancelRequested).start();
    if (outcome == PageOutcome::Written) {
        m_pageStarted = true;
        return true;
    }
    m_paperLeft = false;
    report(outcome);
    return false;
}

} // namespace twscan
