// A list of numbers (gamma tables and the like): shown read-only, as the device holds it.
#pragma once

#include "OptionControl.h"

class QLineEdit;

namespace twscan {

class ArrayControl : public OptionControl {
    Q_OBJECT
public:
    ArrayControl(RemoteDevice& device, SANE_Int index, QWidget* parent);

protected:
    void showValue(const SANE_Option_Descriptor& d) override;
    void setEditable(bool) override {}

private:
    QLineEdit* m_values;
};

} // namespace twscan
