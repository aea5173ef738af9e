// The operator's messages as non-modal message boxes on the user-interface thread.
#pragma once

namespace twscan {

// Queues the box from any thread; without a widget application the text goes to standard error.
void showNoticeBox(const char* text);

} // namespace twscan
