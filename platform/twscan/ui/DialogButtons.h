// OK and Cancel in the operator's language (Qt's own button texts are not translated here).
#pragma once

#include <QDialogButtonBox>

namespace twscan {

QDialogButtonBox* okCancelButtons(QWidget* parent);

} // namespace twscan
