// A page's file on its way to the working folder: a temporary in the page's folder (made before the
// device starts, so an unwritable folder costs no paper), filled by whoever gets its descriptor, then
// put in place through the durable writer under a free name only, never over a file that exists.
// A page file that is dropped leaves nothing behind.
#pragma once

#include <base/DurableFile.h>

#include <memory>
#include <optional>
#include <string>

namespace twscan {

class PageFile {
public:
    // Nothing when the page's folder cannot be written.
    static std::unique_ptr<PageFile> create(const std::string& pagePath);

    int descriptor() const { return m_file.Descriptor(); }
    // Puts the finished file under pagePath (in any folder: the file was made in the folder of the
    // path given to create) or, when its number is taken (a file under the name or under its other
    // ending, pageNameOtherEnding), under the next free page name (pageNameAfter) whose length is
    // below nameLimit bytes. The name used, or nothing.
    std::optional<std::string> commit(const std::string& pagePath, std::size_t nameLimit);

private:
    explicit PageFile(std::string pagePath) : m_pagePath(std::move(pagePath)) {}
    static std::optional<std::string> putInPlace(orl::DurableFile& file, const std::string& pagePath,
                                                 std::size_t nameLimit);

    std::string m_pagePath;
    orl::DurableFile m_file;
    bool m_committed = false;
};

} // namespace twscan
