// Messages to the operator, posted without blocking the caller. The scanning core has no windows:
// the library installs a sink that shows them; without one the text goes to standard error.
#pragma once

namespace twscan {

using OperatorNoticeSink = void (*)(const char* text);

// Called once, before any scan, by whoever shows the messages.
void setOperatorNoticeSink(OperatorNoticeSink sink);
void postOperatorNotice(const char* text);

} // namespace twscan
