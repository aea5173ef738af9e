// Messages to the operator: shown on the user-interface thread, without blocking the caller.
#pragma once

namespace twscan {

// Queues a non-modal message box; without a widget application the text goes to standard error.
void postOperatorNotice(const char* text);

} // namespace twscan
