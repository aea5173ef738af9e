// Memory could not be had.
#pragma once

#include <classlib/CException.h>

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)

public:
    CMemoryException() = default;
    explicit CMemoryException(BOOL bAutoDelete) : CException(bAutoDelete) {}

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

// Throws the one preallocated memory exception (Delete leaves it alone), as nothing can be
// allocated when memory has run out.
[[noreturn]] void AfxThrowMemoryException();
