/*
 * Keeps BSTRs on the C heap as plain zero-terminated copies without a length prefix, and lets
 * VariantClear release the one a VARIANT holds.
 */
#include <classlib/WinOle.h>

#include <cstdlib>
#include <cstring>
#include <string>

BSTR SysAllocString(const WCHAR* psz) {
    if (!psz)
        return nullptr;
    // Counts the terminator too: two characters need (2 + 1) * 2 = 6 bytes.
    size_t bytes = (std::char_traits<WCHAR>::length(psz) + 1) * sizeof(WCHAR);
    auto* copy = static_cast<BSTR>(std::malloc(bytes));
    if (copy)
        std::memcpy(copy, psz, bytes);
    return copy;
}

void SysFreeString(BSTR bstrString) {
    std::free(bstrString);
}

void VariantInit(VARIANT* pvarg) {
    if (!pvarg)
        return;
    pvarg->vt = VT_EMPTY;
    pvarg->lVal = 0;
}

HRESULT VariantClear(VARIANT* pvarg) {
    if (!pvarg)
        return E_POINTER;
    if (pvarg->vt == VT_BSTR)
        SysFreeString(pvarg->bstrVal);
    // Resetting the type means a second clear doesn't free the string again.
    VariantInit(pvarg);
    return S_OK;
}
