#include "SourceDialog.h"

#include "DeviceChoice.h"
#include "GuiThread.h"
#include "SettingsStore.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace twscan {

namespace {

constexpr int kNameRole = Qt::UserRole;
constexpr int kPollMs = 100;

bool isVirtual(const std::string& name) {
    return name == kVirtualDevice || name.rfind("test:", 0) == 0;
}

QString describe(const DeviceEntry& d) {
    QString text = QString::fromStdString(d.vendor + " " + d.model).trimmed();
    if (!d.type.empty())
        text += QStringLiteral(" (%1)").arg(QString::fromStdString(d.type));
    if (isVirtual(d.name))
        text += QStringLiteral(" [virtual scanner]");
    return text + QStringLiteral(" \u2014 ") + QString::fromStdString(d.name);
}

} // namespace

SourceDialog::SourceDialog(QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this)),
      m_status(new QLabel(tr("Searching for scanners\u2026"), this)), m_poll(new QTimer(this)) {
    setWindowTitle(tr("Select scanner"));
    m_list->setObjectName(QStringLiteral("devices"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(
        m_list, &QListWidget::currentItemChanged, this,
        [ok = buttons->button(QDialogButtonBox::Ok)](QListWidgetItem* current) { ok->setEnabled(current); });

    m_remembered = SettingsStore::chosenDevice(SettingsStore::load());
    if (!m_remembered.empty())
        addDevice({m_remembered, "", tr("Last used scanner").toStdString(), ""});
    if (!isVirtual(m_remembered))
        addDevice({kVirtualDevice, "SANE", "test device", "virtual device"});
    m_list->setCurrentRow(0);

    connect(m_poll, &QTimer::timeout, this, &SourceDialog::showFoundDevices);
    m_poll->start(kPollMs);
}

bool SourceDialog::run() {
    if (!onGuiThread())
        return false;
    SourceDialog dialog;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedDevice().empty())
        return false;
    ScanSettings settings = SettingsStore::load();
    settings.device = dialog.selectedDevice();
    return SettingsStore::save(settings);
}

std::string SourceDialog::selectedDevice() const {
    const QListWidgetItem* item = m_list->currentItem();
    return item ? item->data(kNameRole).toString().toStdString() : std::string();
}

QListWidgetItem* SourceDialog::itemFor(const std::string& name) const {
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(kNameRole).toString().toStdString() == name)
            return m_list->item(i);
    return nullptr;
}

void SourceDialog::addDevice(const DeviceEntry& device) {
    auto* item = new QListWidgetItem(describe(device), m_list);
    item->setData(kNameRole, QString::fromStdString(device.name));
}

void SourceDialog::showFoundDevices() {
    const auto progress = m_discovery.progress();
    if (!progress.finished)
        return;
    const auto* found = &progress.devices;
    m_poll->stop();
    bool rememberedFound = false;
    for (const DeviceEntry& device : *found) {
        rememberedFound = rememberedFound || device.name == m_remembered;
        if (QListWidgetItem* item = itemFor(device.name))
            item->setText(describe(device));
        else
            addDevice(device);
    }
    m_status->setText(found->empty() ? tr("No scanner found; the virtual scanner is available.")
                                     : tr("%n scanner(s) found.", nullptr, static_cast<int>(found->size())));
    if (!m_remembered.empty() && !rememberedFound && m_remembered != kVirtualDevice)
        if (QListWidgetItem* item = itemFor(m_remembered))
            item->setText(item->text() + tr(" \u2014 not found"));
}

} // namespace twscan
