// Free text: a line edit, sent to the device when the entry is finished.
#pragma once

#include "OptionControl.h"

class QLineEdit;

namespace twscan {

class TextControl : public OptionControl {
    Q_OBJECT
public:
    TextControl(RemoteDevice& device, SANE_Int index, QWidget* parent);

protected:
    void showValue(const SANE_Option_Descriptor& d) override;
    void setEditable(bool editable) override;

private:
    void write();

    QLineEdit* m_edit;
};

} // namespace twscan
