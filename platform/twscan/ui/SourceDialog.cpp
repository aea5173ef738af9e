/*
 * Lets the operator pick a scanner from a list that fills while the search for devices runs.
 * search() starts a DeviceDiscovery and a timer; on each tick showProgress brings the list up to
 * date with what was found so far, and once the search ends without a fault it drops the entries
 * that were not found. An entry carries its device name and its state as item data, and the name
 * is the key by which later ticks find it again. run() stores the chosen name after OK.
 */
#include "SourceDialog.h"

#include "DialogButtons.h"

#include "DeviceConnection.h"
#include "GuiThread.h"
#include "SaneText.h"
#include "SettingsStore.h"
#include "WrappingItemDelegate.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace twscan {

namespace {

// The exact device name is kept apart from the visible text, which is translated and has break
// characters in it.
constexpr int kNameRole = Qt::UserRole;
// Holds an EntryState as an int.
constexpr int kStateRole = Qt::UserRole + 1;
constexpr int kPollMs = 100;

// Whether an entry of the list is a device that can be used now.
enum class EntryState { Found, Sought, Missing };

// SANE's test device, offered when SANE lists none of its own (its backend is off by default).
const DeviceEntry kVirtualEntry{kVirtualDevice, "SANE", "test device", "virtual device"};

// Device names are long words ("escl:http://10.0.0.5:80/eSCL"): a zero-width space after each
// separator lets them wrap instead of running past the dialog's edge.
QString breakable(const std::string& name) {
    // For display only: with the added characters the text no longer equals the device's name and
    // must not be used to look one up.
    QString text;
    for (const QChar c : QString::fromStdString(name)) {
        text += c;
        if (c == u':' || c == u'/' || c == u'_' || c == u'.' || c == u'?' || c == u'&')
            text += QChar(0x200B);
    }
    return text;
}

// An item whose state was never set reads as 0, which is Found. newItem sets none, so its callers
// do.
EntryState stateOf(const QTreeWidgetItem* item) {
    return static_cast<EntryState>(item->data(0, kStateRole).toInt());
}

std::string nameOf(const QTreeWidgetItem* item) {
    return item->data(0, kNameRole).toString().toStdString();
}

bool lists(const std::vector<DeviceEntry>& devices, const std::string& name) {
    return std::any_of(devices.begin(), devices.end(),
                       [&name](const DeviceEntry& d) { return d.name == name; });
}

} // namespace

SourceDialog::SourceDialog(QWidget* parent)
    : QDialog(parent), m_list(new QTreeWidget(this)), m_summary(new QLabel(this)),
      m_busy(new QProgressBar(this)), m_poll(new QTimer(this)) {
    setWindowTitle(tr("Select scanner"));
    setUpList();
    layOut();
    connect(m_poll, &QTimer::timeout, this, &SourceDialog::showProgress);
    // The order settles the first choice. The remembered device goes in first and becomes current;
    // the virtual entry is chosen only if there is no current item by then.
    showRemembered();
    showDevice(kVirtualEntry);
    // Needs the refresh button that layOut creates, because showSummary switches it.
    search();
}

// One column of entries, each wrapped to the list's width.
void SourceDialog::setUpList() {
    m_list->setObjectName(QStringLiteral("devices"));
    m_list->setColumnCount(1);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setWordWrap(true);
    m_list->setUniformRowHeights(false);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->header()->setStretchLastSection(true);
    m_list->setItemDelegate(new WrappingItemDelegate(m_list));
    // Row heights follow the width: a narrower dialog wraps into more lines.
    connect(m_list->header(), &QHeaderView::sectionResized, m_list,
            [list = m_list] { list->doItemsLayout(); });
}

void SourceDialog::layOut() {
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    m_busy->setObjectName(QStringLiteral("busy"));
    m_busy->setRange(0, 0); // turns without a known end
    m_busy->setTextVisible(false);
    m_busy->setMaximumWidth(120);
    QDialogButtonBox* buttons = okCancelButtons(this);
    m_refresh = buttons->addButton(tr("Refresh"), QDialogButtonBox::ActionRole);
    m_refresh->setObjectName(QStringLiteral("refresh"));
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // Off until an entry is current; the connection to currentItemChanged below turns it on.
    ok->setEnabled(false);
    auto* status = new QHBoxLayout;
    status->addWidget(m_summary, 1);
    status->addWidget(m_busy);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(status);
    layout->addWidget(buttons);
    resize(560, 380);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_refresh, &QPushButton::clicked, this, &SourceDialog::search);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    // Made before the constructor adds any entry, so the choice made there already reaches OK.
    connect(m_list, &QTreeWidget::currentItemChanged, ok,
            [ok](QTreeWidgetItem* current) { ok->setEnabled(current); });
}

// The remembered device is chosen from the start; the search tells whether it is still there.
void SourceDialog::showRemembered() {
    // Read once for the life of the dialog; later searches compare against this same name.
    m_remembered = SettingsStore::chosenDevice(SettingsStore::load());
    if (m_remembered.empty() || m_remembered == kVirtualDevice)
        return;
    QTreeWidgetItem* remembered = newItem(m_remembered);
    // Stays until the search settles it: showDevice makes it Found, showMissing makes it Missing.
    remembered->setData(0, kStateRole, static_cast<int>(EntryState::Sought));
    remembered->setText(0,
                        tr("Last used scanner\n%1 \u00b7 looking for it\u2026").arg(breakable(m_remembered)));
    m_list->setCurrentItem(remembered);
}

// False on another thread, after Cancel, without a selection, and when the settings cannot be
// saved.
bool SourceDialog::run() {
    if (!onGuiThread())
        return false;
    SourceDialog dialog;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedDevice().empty())
        return false;
    // Only the device's name is changed, so the other stored settings survive a change of scanner.
    ScanSettings settings = SettingsStore::load();
    settings.device = dialog.selectedDevice();
    return SettingsStore::save(settings);
}

std::string SourceDialog::selectedDevice() const {
    const QTreeWidgetItem* item = m_list->currentItem();
    return item ? nameOf(item) : std::string();
}

// Replaces the previous search object but does not clear the list: entries from earlier stay
// visible and selectable until this search has shown that they are gone.
void SourceDialog::search() {
    m_discovery = std::make_unique<DeviceDiscovery>();
    // Also switches Refresh off, so the button cannot start another search before this one has
    // finished.
    showSummary(true);
    m_poll->start(kPollMs);
}

// Goes through all devices found so far on every tick. That adds no duplicates, since showDevice
// updates the entry that already has the name.
void SourceDialog::showProgress() {
    const DeviceDiscovery::Progress progress = m_discovery->progress();
    for (const DeviceEntry& device : progress.devices)
        showDevice(device);
    // If the placeholder is itself the remembered device, it stays, so that the stored name
    // remains in the list.
    if (m_remembered != kVirtualDevice)
        replaceVirtualPlaceholder(progress.devices);
    if (progress.finished) {
        m_poll->stop();
        // After a fault this is skipped, so a remembered device not yet found keeps its "looking
        // for it" text and is not called missing.
        if (!progress.fault)
            dropDevicesNotFound(progress.devices);
    }
    showSummary(!progress.finished, progress.fault);
}

// SANE lists its test devices by their own names ("test:0") when its test backend is on.
void SourceDialog::replaceVirtualPlaceholder(const std::vector<DeviceEntry>& found) {
    const auto listed = std::find_if(found.begin(), found.end(),
                                     [](const DeviceEntry& d) { return isVirtualDevice(d.name); });
    QTreeWidgetItem* placeholder = itemFor(kVirtualDevice);
    if (listed == found.end() || !placeholder)
        return;
    // The selection moves before the delete; otherwise the list would choose a neighbour by
    // itself. The new entry exists by now, because showProgress has already shown every found
    // device.
    if (m_list->currentItem() == placeholder)
        m_list->setCurrentItem(itemFor(listed->name));
    delete placeholder;
}

QString SourceDialog::connectionText(const std::string& name) const {
    const DeviceConnection connection = connectionOf(name);
    switch (connection.kind) {
    case DeviceConnection::Kind::Virtual:
        return tr("virtual scanner, no hardware");
    case DeviceConnection::Kind::Usb:
        return tr("USB");
    case DeviceConnection::Kind::Network:
        return connection.via.empty() ? tr("network")
                                      : tr("network (%1)").arg(QString::fromStdString(connection.via));
    case DeviceConnection::Kind::Local:
        break;
    }
    return tr("attached to this computer");
}

// Adds an entry or rewrites the one with the same name, so it may be called again on every tick.
void SourceDialog::showDevice(const DeviceEntry& device) {
    QTreeWidgetItem* item = itemFor(device.name);
    if (!item)
        item = newItem(device.name);
    // With vendor and model both empty just the space between them is left; trimmed() removes it
    // and the name becomes the title.
    QString title = QString::fromStdString(device.vendor + " " + device.model).trimmed();
    if (title.isEmpty())
        title = breakable(device.name);
    if (isVirtualDevice(device.name))
        title = tr("%1 (virtual scanner)").arg(title);
    QStringList details;
    if (!device.type.empty())
        details << saneText(device.type.c_str()); // "flatbed scanner" is in SANE's catalogue
    details << connectionText(device.name) << breakable(device.name);
    item->setText(0, title + u'\n' + details.join(QStringLiteral(" \u00b7 ")));
    item->setData(0, kStateRole, static_cast<int>(EntryState::Found));
    // Undoes the grey of showMissing when a later search finds the device again.
    item->setForeground(0, palette().brush(QPalette::Text));
    // Chooses an entry only where there is none, so a device found later does not take the
    // selection away from the operator.
    if (!m_list->currentItem())
        m_list->setCurrentItem(item);
}

// The entry keeps its name and can still be selected, so a scanner that is merely switched off
// need not be given up.
void SourceDialog::showMissing(QTreeWidgetItem* item) {
    item->setData(0, kStateRole, static_cast<int>(EntryState::Missing));
    item->setText(
        0, tr("Last used scanner: not found\n%1 \u00b7 switched off, disconnected or no longer shared?")
               .arg(breakable(nameOf(item))));
    item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
}

void SourceDialog::dropDevicesNotFound(const std::vector<DeviceEntry>& found) {
    // Runs backwards because a delete moves the later rows up: going forwards, the row after a
    // deleted one would be skipped.
    for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        const std::string name = nameOf(item);
        // The placeholder did not come from the search, so its absence from the results says
        // nothing.
        if (lists(found, name) || name == kVirtualDevice)
            continue;
        if (name == m_remembered)
            showMissing(item);
        else
            delete item; // gone since the last search
    }
}

// Counts the list's rows marked Found, the virtual entry included, and not the search's own
// results. It therefore has to run after the list has been brought up to date.
void SourceDialog::showSummary(bool searching, std::optional<PageOutcome> fault) {
    int found = 0;
    bool missing = false;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const EntryState state = stateOf(m_list->topLevelItem(i));
        found += state == EntryState::Found;
        missing = missing || state == EntryState::Missing;
    }
    QString text = searching ? tr("Searching for scanners\u2026 %n found so far.", nullptr, found)
                             : tr("%n scanner(s) found.", nullptr, found);
    if (missing)
        text += u' ' + tr("The last used scanner was not found.");
    // A search cut short has not shown that the others are gone: they stay listed.
    if (fault == PageOutcome::NotResponding)
        text += u' ' + tr("The search stopped: a scanner's driver stopped responding and was ended.");
    else if (fault)
        text += u' ' + tr("The search stopped: a scanner's driver stopped.");
    m_summary->setText(text);
    m_busy->setVisible(searching);
    m_refresh->setEnabled(!searching);
}

// Matches the stored name exactly; null tells the callers that there is no such entry yet.
QTreeWidgetItem* SourceDialog::itemFor(const std::string& name) const {
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (nameOf(m_list->topLevelItem(i)) == name)
            return m_list->topLevelItem(i);
    return nullptr;
}

// Real devices in the order they are found, the virtual ones after them.
QTreeWidgetItem* SourceDialog::newItem(const std::string& name) {
    int row = m_list->topLevelItemCount();
    // Steps back over the virtual entries at the end: with two real devices and "test:0" in rows 0
    // to 2, a third real one goes to row 2 and "test:0" moves to 3.
    if (!isVirtualDevice(name))
        while (row > 0 && isVirtualDevice(nameOf(m_list->topLevelItem(row - 1))))
            --row;
    auto* item = new QTreeWidgetItem;
    // Set before the item joins the list, so that itemFor and the virtual check never meet a row
    // without a name. Text and state are left to the caller.
    item->setData(0, kNameRole, QString::fromStdString(name));
    m_list->insertTopLevelItem(row, item);
    return item;
}

} // namespace twscan
