// The device list: SANE's devices as they are found, the virtual device always, the remembered
// choice first. OK remembers the chosen device in the settings file.
#pragma once

#include "DeviceDiscovery.h"

#include <QDialog>

#include <string>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QTimer;

namespace twscan {

class SourceDialog : public QDialog {
    Q_OBJECT
public:
    explicit SourceDialog(QWidget* parent = nullptr);

    // Shows the dialog modally on the user-interface thread; true when a device was chosen and stored.
    static bool run();

    std::string selectedDevice() const;

private:
    void addDevice(const DeviceEntry& device);
    void showFoundDevices();
    QListWidgetItem* itemFor(const std::string& name) const;

    DeviceDiscovery m_discovery;
    std::string m_remembered;
    QListWidget* m_list;
    QLabel* m_status;
    QTimer* m_poll;
};

} // namespace twscan
