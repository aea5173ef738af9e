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
    // Whether the option still has the type, size and kind of constraint the control was built for:
    // one that has not any more (a driver may describe it anew after any change) needs a new control,
    // and this one neither shows nor sends a value meanwhile.
    bool fitsOption() const;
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
    // Reads the value into `data` of `size` bytes; false when it cannot be read or the option's value
    // is not of that size.
    bool readValue(void* data, std::size_t size) const;
    // Sets the value of `size` bytes, or presses a button when `data` is null; a refusal is shown
    // beside the control and the device's value shown again. A value not of the option's size is
    // not sent.
    void writeValue(const void* data, std::size_t size);
    // A text option's value, in a buffer of the option's full size; too long a text is not sent.
    void writeText(const QString& text);

private:
    struct Shape {
        SANE_Value_Type type;
        SANE_Int size;
        SANE_Constraint_Type constraint;
        bool operator==(const Shape&) const = default;
    };
    static Shape shapeOf(const SANE_Option_Descriptor& d) { return {d.type, d.size, d.constraint_type}; }
    void showRefusal(const QString& reason);

    RemoteDevice& m_device;
    SANE_Int m_index;
    const Shape m_shape;
    QHBoxLayout* m_row;
    QLabel* m_reason;
};

} // namespace twscan
