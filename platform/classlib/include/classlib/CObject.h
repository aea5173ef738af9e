// Root of the library's class tree: run-time class information and serialisation.
#pragma once

#include <classlib/CRuntimeClass.h>

class CArchive;

class CObject {
public:
    static const CRuntimeClass classCObject;

    virtual ~CObject() = default;
    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const;
    virtual void Serialize(CArchive& ar);

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;

    static CRuntimeClass* _GetBaseClass();
};
