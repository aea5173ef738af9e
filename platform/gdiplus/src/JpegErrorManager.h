// libjpeg's error manager with a jump buffer: errors jump back to the stage that armed it, and
// warnings are kept quiet (a damaged file still decodes as far as it can).
#pragma once

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace orl::gdiplus {

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;

    jpeg_error_mgr* attach();
    [[noreturn]] static void fail(j_common_ptr cinfo);
};

} // namespace orl::gdiplus
