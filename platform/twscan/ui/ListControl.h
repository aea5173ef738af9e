// A choice from the device's list of words or texts: a combo box.
#pragma once

#include "OptionControl.h"

class QComboBox;

namespace twscan {

class ListControl : public OptionControl {
    Q_OBJECT
public:
    ListControl(RemoteDevice& device, SANE_Int index, QWidget* parent);

protected:
    void showValue(const SANE_Option_Descriptor& d) override;
    void setEditable(bool editable) override;

private:
    void showWords(const SANE_Option_Descriptor& d);
    void showTexts(const SANE_Option_Descriptor& d);
    void write(int item);

    QComboBox* m_box;
};

} // namespace twscan
