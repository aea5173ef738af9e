/*
 * The user's folders are looked up in the environment first, then in the user-dirs.dirs file or
 * the account database, and last in fixed defaults. xdgUserDir and xdgConfigHome build on
 * homeFolder for their defaults. XDG values that do not start with a slash count as absent.
 */
#include "OrlXdg.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace orl {

namespace {

// An unset variable and an empty one look the same to the callers.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The value of `VAR="..."` in user-dirs.dirs, with a leading $HOME expanded; empty when absent.
std::string userDirsEntry(const std::string& variable) {
    std::ifstream file(xdgConfigHome() + "/user-dirs.dirs");
    std::string line;
    const std::string prefix = variable + "=";
    while (std::getline(file, line)) {
        // The name must start the line, so commented-out entries are skipped.
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With the home folder /home/u, "$HOME/Music" becomes "/home/u/Music".
        if (value.rfind("$HOME", 0) == 0)
            value = homeFolder() + value.substr(5);
        // The first matching line decides, even when its value is unusable.
        return value.empty() || value[0] != '/' ? std::string() : value;
    }
    return {};
}

std::string withoutTrailingSlash(std::string path) {
    // The length test keeps the root folder "/" from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty())
        return withoutTrailingSlash(home);
    // Without HOME, the account database entry of the real user id is used.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return withoutTrailingSlash(entry->pw_dir);
    return "/";
}

std::string xdgConfigHome() {
    std::string config = environment("XDG_CONFIG_HOME");
    return config.empty() || config[0] != '/' ? homeFolder() + "/.config" : withoutTrailingSlash(config);
}

std::string xdgUserDir(const std::string& kind, const std::string& fallback) {
    const std::string variable = "XDG_" + kind + "_DIR";
    std::string fromEnvironment = environment(variable.c_str());
    if (!fromEnvironment.empty() && fromEnvironment[0] == '/')
        return withoutTrailingSlash(fromEnvironment);
    std::string fromFile = userDirsEntry(variable);
    if (!fromFile.empty())
        return withoutTrailingSlash(fromFile);
    return homeFolder() + "/" + fallback;
}

} // namespace orl
