// The scanner dialog: every SANE device as it is found, with its vendor, model, type and how it is
// reached; the virtual scanner last; the remembered device selected, and marked when it is missing
// rather than replaced. Searching runs on a thread of its own, through the library's helper process, so
// the dialog answers at once; a search whose helper dies or hangs says so, and Refresh searches again
// with a fresh helper. OK remembers the chosen device in the settings file.
#pragma once

#include "DeviceDiscovery.h"

#include <QDialog>

#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace twscan {

class SourceDialog : public QDialog {
    Q_OBJECT
public:
    explicit SourceDialog(QWidget* parent = nullptr);

    // Shows the dialog modally on the user-interface thread; true when a device was chosen and stored.
    static bool run();

    std::string selectedDevice() const;

private:
    void setUpList();
    void layOut();
    void showRemembered();
    void search();
    void showProgress();
    void showDevice(const DeviceEntry& device);
    void showMissing(QTreeWidgetItem* item);
    void dropDevicesNotFound(const std::vector<DeviceEntry>& found);
    void replaceVirtualPlaceholder(const std::vector<DeviceEntry>& found);
    QString connectionText(const std::string& name) const;
    void showSummary(bool searching, std::optional<PageOutcome> fault = std::nullopt);
    QTreeWidgetItem* itemFor(const std::string& name) const;
    QTreeWidgetItem* newItem(const std::string& name);

    std::unique_ptr<DeviceDiscovery> m_discovery;
    std::string m_remembered;
    QTreeWidget* m_list;
    QLabel* m_summary;
    QProgressBar* m_busy;
    QPushButton* m_refresh;
    QTimer* m_poll;
};

} // namespace twscan
