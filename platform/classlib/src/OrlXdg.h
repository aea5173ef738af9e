// The user's folders as the XDG base-directory and user-directory conventions name them.
#pragma once

#include <string>

namespace orl {

std::string homeFolder();
// $XDG_CONFIG_HOME, else ~/.config.
std::string xdgConfigHome();
// $XDG_<kind>_DIR, else its line in ~/.config/user-dirs.dirs, else ~/<fallback>.
std::string xdgUserDir(const std::string& kind, const std::string& fallback);

} // namespace orl
