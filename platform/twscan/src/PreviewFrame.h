// What the helper's preview gave: page rows (RowUnpacker) of one kind, one after another.
#pragma once

#include "RowUnpacker.h"

#include <cstdint>

namespace twscan {

struct PreviewFrame {
    PageKind kind = PageKind::Grey;
    std::uint32_t width = 0;
    std::uint32_t rows = 0;
};

// A preview larger than this is not a preview: refused rather than filling memory.
inline constexpr std::uint64_t kMaxPreviewBytes = 64ULL << 20;

} // namespace twscan
