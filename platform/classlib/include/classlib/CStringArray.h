// An array of strings.
#pragma once

#include <classlib/CArray.h>
#include <classlib/CString.h>

// An array of CString taking elements by const reference, with run-time class information.
class CStringArray : public CArray<CString, const CString&> {
    DECLARE_DYNAMIC(CStringArray)

public:
    CStringArray() = default;
};
