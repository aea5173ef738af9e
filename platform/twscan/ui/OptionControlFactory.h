// The control for one SANE option, picked by the option's kind.
#pragma once

#include "OptionControl.h"

namespace twscan {

// Nothing for groups and options without a name.
OptionControl* createOptionControl(RemoteDevice& device, SANE_Int index, QWidget* parent);

} // namespace twscan
