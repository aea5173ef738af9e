/*
 * Sorts errno values into missing paths, refused access and lack of memory, and reports any other
 * value, 0 included, as Win32Error.
 */
#include "SystemError.h"

#include <cerrno>

namespace orl::gdiplus {

Gdiplus::Status SystemError::toStatus(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        return Gdiplus::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return Gdiplus::AccessDenied;
    case ENOMEM:
        return Gdiplus::OutOfMemory;
    default:
        return Gdiplus::Win32Error;
    }
}

} // namespace orl::gdiplus
