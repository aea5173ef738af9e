// Run-time class records: name, size, schema, creation and base class, for IsKindOf and dynamic
// creation by the document/view framework.
#pragma once

#include <classlib/WinTypes.h>

// Describes classes at run time through one static record per class, each linked to its base's
// record by a function. A class puts a DECLARE_ macro in its body and the matching IMPLEMENT_
// macro in one source file, which defines the record and the virtual GetRuntimeClass. Through a
// base pointer that virtual call reaches the record of the object's real class.
class CObject;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    // Null for classes set up with IMPLEMENT_DYNAMIC, which therefore cannot be created from their
    // record.
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* (*m_pfnGetBaseClass)();

    // A new default-constructed object, or null when the class is not dynamically creatable.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

// Both IMPLEMENT_ macros store this value as the schema.
inline constexpr UINT ORL_SCHEMA_NONE = 0xFFFF;

// The records are const objects; the cast only fits them to the non-const pointers used in
// signatures, so nothing may write through the result.
#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

// Leaves the access level at public, so members declared after it are public unless a new access
// label follows.
#define DECLARE_DYNAMIC(class_name)                                                                          \
protected:                                                                                                   \
    static CRuntimeClass* _GetBaseClass();                                                                   \
                                                                                                             \
public:                                                                                                      \
    static const CRuntimeClass class##class_name;                                                            \
    virtual CRuntimeClass* GetRuntimeClass() const;

// CreateObject lands in the public section that DECLARE_DYNAMIC leaves open.
#define DECLARE_DYNCREATE(class_name)                                                                        \
    DECLARE_DYNAMIC(class_name)                                                                              \
    static CObject* CreateObject();

// For CPen this defines CPen::classCPen with the name "CPen". The base must have a record of its
// own, since _GetBaseClass takes its address.
#define ORL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                             \
    CRuntimeClass* class_name::_GetBaseClass() {                                                             \
        return RUNTIME_CLASS(base_class_name);                                                               \
    }                                                                                                        \
    const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)),  \
                                                         wSchema, pfnNew, &class_name::_GetBaseClass};       \
    CRuntimeClass* class_name::GetRuntimeClass() const {                                                     \
        return RUNTIME_CLASS(class_name);                                                                    \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                       \
    ORL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, ORL_SCHEMA_NONE, nullptr)

// The class needs a default constructor and must not be abstract. The constructor may be
// protected, because a member function calls it. The caller receives a new heap object.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                     \
    CObject* class_name::CreateObject() {                                                                    \
        return new class_name;                                                                               \
    }                                                                                                        \
    ORL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, ORL_SCHEMA_NONE, &class_name::CreateObject)
