// An array of untyped pointers; the array does not own what they point to.
#pragma once

#include <classlib/CArray.h>

class CPtrArray : public CArray<void*, void*> {
    DECLARE_DYNAMIC(CPtrArray)

public:
    CPtrArray() = default;
};
