// The scan settings of the current device, built from every option it reports: the four common
// settings (colour mode, resolution, paper source, page size and area) at the top with a preview of
// the bed, then the device's own options in its groups. The device is open in a helper process of its
// own (RemoteDevice); options are set on it as the operator changes them; OK stores them for later
// scans, Cancel leaves the stored settings as they were (the helper and its device go with the
// dialog). A helper that dies or hangs closes the dialog, and the operator is told.
#pragma once

#include "DeviceOptions.h"
#include "RemoteDevice.h"
#include "ScanSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace twscan {

class OptionPanel;
class PreviewArea;

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(RemoteDevice& device, QWidget* parent = nullptr);

    // On the user-interface thread: false when the device cannot be opened or offers no settings;
    // true after OK (settings stored) and after Cancel (previous settings kept).
    static bool run();

    // The dialog's choices over `settings`: the four common ones and the options the operator set.
    ScanSettings chosen(ScanSettings settings) const;

    void done(int result) override;

private:
    QWidget* buildCommon();
    QWidget* buildPreview();
    void addAreaBox(QFormLayout* form, QDoubleSpinBox*& box, const char* name, const QString& label);
    void showCommon();
    void showModes();
    void showResolutions();
    void showSources();
    void showPageSizes();
    void showArea();
    void showPageInfo();
    void applyCommon(const ScanSettings& change);
    void applyTypedArea();
    void applyPageSize(int item);
    void refreshAll();
    void startPreview();
    void setPreviewRunning(bool running);
    void setChangeWaiting(bool waiting);
    // The controls that touch the device, OK and `also`; the busy cursor while they are off.
    void setDeviceControlsEnabled(bool enabled, QWidget* also);
    ScanArea typedArea() const;

    RemoteDevice& m_device;
    DeviceOptions m_options;
    QComboBox* m_mode;
    QComboBox* m_resolutionList;
    QSpinBox* m_resolutionRange;
    QComboBox* m_source;
    QComboBox* m_pageSize;
    QDoubleSpinBox* m_left = nullptr;
    QDoubleSpinBox* m_top = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QLabel* m_pageInfo;
    QLabel* m_resolutionLabel = nullptr;
    QFormLayout* m_commonForm = nullptr;
    QWidget* m_previewColumn = nullptr;
    PreviewArea* m_preview;
    QPushButton* m_previewButton;
    QCheckBox* m_moreOptions;
    OptionPanel* m_panel;
    QProgressBar* m_previewBusy;
    bool m_previewRunning = false;
    bool m_changeWaiting = false;
    QWidget* m_commonBox = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace twscan
