// How the Win32-shaped calls fail: the reason goes to GetLastError, the call returns its failure value.
#pragma once

#include <classlib/Win32Api.h>

namespace orl {

template <class T> T fail(DWORD error, T result) {
    SetLastError(error);
    return result;
}

inline BOOL failErrno(int error) {
    return fail(OrlErrorFromErrno(error), FALSE);
}

} // namespace orl
