// The operator's messages as non-modal message boxes on the user-interface thread.
#pragma once

#include <QString>

namespace twscan {

// Queues the box from any thread; without a widget application the text goes to standard error.
void showNoticeBox(const QString& text);

} // namespace twscan
