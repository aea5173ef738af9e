// A failed call of a control's dispatch interface, with the status the control gave.
#pragma once

#include <classlib/CException.h>
#include <classlib/WinOle.h>

class COleException : public CException {
    DECLARE_DYNAMIC(COleException)

public:
    explicit COleException(SCODE sc) : m_sc(sc) {}

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

    SCODE m_sc;
};

[[noreturn]] void AfxThrowOleException(SCODE sc);
