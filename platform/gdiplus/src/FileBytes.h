// The whole content of a file, shared by a bitmap and the decoder that reads it later.
#pragma once

#include <gdiplus/GdiPlusTypes.h>

#include <memory>
#include <string>
#include <vector>

namespace orl::gdiplus {

using Bytes = std::vector<BYTE>;

class FileBytes {
public:
    static Gdiplus::Status read(const std::string& path, std::shared_ptr<const Bytes>& out);
};

} // namespace orl::gdiplus
