// A single number: a spin box with the option's unit, and a slider beside it when the device gives a
// range.
#pragma once

#include "OptionControl.h"

class QDoubleSpinBox;
class QSlider;

namespace twscan {

class NumberControl : public OptionControl {
    Q_OBJECT
public:
    NumberControl(RemoteDevice& device, SANE_Int index, QWidget* parent);

protected:
    void showValue(const SANE_Option_Descriptor& d) override;
    void setEditable(bool editable) override;

private:
    void write(double number);
    void showRange(const SANE_Option_Descriptor& d);

    QSlider* m_slider;
    QDoubleSpinBox* m_spin;
    double m_step = 1; // the value of one slider step
};

} // namespace twscan
