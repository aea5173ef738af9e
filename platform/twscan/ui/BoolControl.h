// A yes/no option: a check box.
#pragma once

#include "OptionControl.h"

class QCheckBox;

namespace twscan {

class BoolControl : public OptionControl {
    Q_OBJECT
public:
    BoolControl(RemoteDevice& device, SANE_Int index, QWidget* parent);

protected:
    void showValue(const SANE_Option_Descriptor& d) override;
    void setEditable(bool editable) override;

private:
    QCheckBox* m_box;
};

} // namespace twscan
