// Messages to the operator, posted without blocking the caller, already in the operator's language
// (texts of the context "twscan::Notice"). The scanning core has no windows: the library installs a
// sink that shows them; without one the text goes to standard error.
#pragma once

#include <QString>

namespace twscan {

using OperatorNoticeSink = void (*)(const QString& text);

// Called once, before any scan, by whoever shows the messages.
void setOperatorNoticeSink(OperatorNoticeSink sink);
void postOperatorNotice(const QString& text);

} // namespace twscan
