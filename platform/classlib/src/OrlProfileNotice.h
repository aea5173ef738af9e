// The operator is told when a save of a settings file was refused because the file exists but
// cannot be read (replacing it would lose what it holds): once per file and program run, in a
// window that does not hold the caller, or on standard error without windows.
#pragma once

#include <string>

namespace orl {

void tellProfileLeftUnread(const std::string& path);

} // namespace orl
