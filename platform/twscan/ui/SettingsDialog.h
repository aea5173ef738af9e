// The scan settings of the current device, built from its SANE options: colour mode, resolution,
// paper source and page size. OK stores them for later scans.
#pragma once

#include "DeviceOptions.h"
#include "ScanSettings.h"

#include <QDialog>

class QComboBox;
class QFormLayout;
class QSpinBox;

namespace twscan {

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(const DeviceOptions& options, QWidget* parent = nullptr);

    // On the user-interface thread: false when the device cannot be opened or offers no settings;
    // true after OK (settings stored) and after Cancel (previous settings kept).
    static bool run();

    // The dialog's choices over `settings`.
    ScanSettings chosen(ScanSettings settings) const;

private:
    void addModes(const DeviceOptions& options);
    void addResolutions(const DeviceOptions& options);
    void addSources(const DeviceOptions& options);
    void addPageSizes(const DeviceOptions& options);

    QComboBox* m_mode = nullptr;
    QComboBox* m_resolutionList = nullptr;
    QSpinBox* m_resolutionRange = nullptr;
    QComboBox* m_source = nullptr;
    QComboBox* m_pageSize = nullptr;
    QFormLayout* m_form;
};

} // namespace twscan
