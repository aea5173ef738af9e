// An action of the device (calibrate, eject, ...): a push button.
#pragma once

#include "OptionControl.h"

class QPushButton;

namespace twscan {

class ButtonControl : public OptionControl {
    Q_OBJECT
public:
    ButtonControl(RemoteDevice& device, SANE_Int index, QWidget* parent);

protected:
    void showValue(const SANE_Option_Descriptor&) override {}
    void setEditable(bool editable) override;

private:
    QPushButton* m_button;
};

} // namespace twscan
