// A page file that cannot go into the document: thrown while pages are probed or their bytes are
// written, caught where the document is written and turned into its result.
#pragma once

#include <stdexcept>
#include <string>

namespace orl {

class PageError : public std::runtime_error {
public:
    PageError(std::string file, const std::string& reason) : std::runtime_error(reason), m_file(std::move(file)) {}
    const std::string& File() const { return m_file; }

private:
    std::string m_file;
};

} // namespace orl
