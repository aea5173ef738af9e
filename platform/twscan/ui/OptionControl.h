// One SANE option of the device in the settings dialog: its editor, its state (inactive, read-only) and the reason
// the device gave when it refused a value. One subclass per kind of option builds the editor.
#pragma once

#include "RemoteDevice.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace twscan {

class OptionControl : public QWidget {
    Q_OBJECT
public:
    OptionControl(RemoteDevice& device, SANE_Int index, QWidget* parent);

    SANE_Int index() const { return m_index; }
    // The descriptor as the device describes it now (it may change whenever an option is set).
    const SANE_Option_Descriptor& descriptor() const;
    bool advanced() const { return descriptor().cap & SANE_CAP_ADVANCED; }
    // Shows the device's current state, constraint and value.
    void refresh();

signals:
    // The operator set the option; info holds SANE's SANE_INFO_* flags.
    void optionSet(SANE_Int index, SANE_Int info);

protected:
    // " mm", " dpi", ... for the option's unit; empty for none.
    static QString unitSuffix(SANE_Unit unit);
    // Rebuilds choices or range from `d` and shows the current value; signals of the editor blocked.
    virtual void showValue(const SANE_Option_Descriptor& d) = 0;
    // Whether the operator may change the value (false: shown read-only).
    virtual void setEditable(bool editable) = 0;

    RemoteDevice& device() const { return m_device; }
    // Puts an editor into the control's row, before the place of the reason.
    void addEditor(QWidget* editor, int stretch = 0);
    QHBoxLayout* row() const { return m_row; }
    // Reads the value into `data` (the option's full size); false when it cannot be read.
    bool readValue(void* data) const;
    // Sets the value, or presses a button when `data` is null; a refusal is shown beside the
    // control and the device's value shown again.
    void writeValue(const void* data);
    // A text option's value, in a buffer of the option's full size; too long a text is not sent.
    void writeText(const QString& text);

private:
    RemoteDevice& m_device;
    SANE_Int m_index;
    QHBoxLayout* m_row;
    QLabel* m_reason;
};

} // namespace twscan
