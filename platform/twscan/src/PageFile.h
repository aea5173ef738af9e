// A page's file on its way to the working folder. The helper writes it into memory of the library's
// (a memfd) that is sealed against every change once the helper reports the page whole, so that
// nothing the helper still holds can touch it; then it is checked against what was announced and
// copied into a temporary in the page's folder (made before the device starts, so an unwritable
// folder costs no paper), which is put in place through the durable writer under a free name only,
// never over a file that exists. A page file that is dropped leaves nothing behind.
#pragma once

#include "AnnouncedPage.h"

#include <base/DurableFile.h>
#include <base/FileDescriptor.h>

#include <memory>
#include <optional>
#include <string>

namespace twscan {

class PageFile {
public:
    // Nothing when the page's folder cannot be written.
    static std::unique_ptr<PageFile> create(const std::string& pagePath);

    // For the helper to write the page into.
    int descriptor() const { return m_memory.get(); }
    // Seals what was written and checks that it is the page announced; false: it is not, and nothing
    // of it can be placed.
    bool seal(const AnnouncedPage& announced);
    // Puts the sealed file under pagePath (in any folder: the file was made in the folder of the
    // path given to create) or, when its number is taken (a file under the name or under its other
    // ending, pageNameOtherEnding), under the next free page name (pageNameAfter) whose length is
    // below nameLimit bytes. The name used, or nothing.
    std::optional<std::string> commit(const std::string& pagePath, std::size_t nameLimit);

private:
    explicit PageFile(std::string pagePath) : m_pagePath(std::move(pagePath)) {}
    // The sealed page into `file`: exactly the bytes that were checked.
    bool copyInto(orl::DurableFile& file) const;
    static std::optional<std::string> putInPlace(orl::DurableFile& file, const std::string& pagePath,
                                                 std::size_t nameLimit);

    std::string m_pagePath;
    orl::FileDescriptor m_memory;
    orl::DurableFile m_file;
    bool m_sealed = false;
    bool m_committed = false;
};

} // namespace twscan
