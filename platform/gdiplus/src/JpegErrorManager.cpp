/*
 * Starts from libjpeg's standard handlers, then replaces the fatal exit with a jump and the
 * message output with nothing.
 */
#include "JpegErrorManager.h"

namespace orl::gdiplus {

namespace {

void quiet(j_common_ptr, int) {}

} // namespace

jpeg_error_mgr* JpegErrorManager::attach() {
    jpeg_std_error(&pub);
    pub.error_exit = fail;
    pub.emit_message = quiet;
    return &pub;
}

void JpegErrorManager::fail(j_common_ptr cinfo) {
    // The cast holds because `pub` is the first member.
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

} // namespace orl::gdiplus
