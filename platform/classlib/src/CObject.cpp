/*
 * Forms the root of the run-time class chain: its base is null, which ends the walk in
 * IsDerivedFrom. Type and serialization questions are answered from the class data that
 * GetRuntimeClass returns.
 */
#include <classlib/CObject.h>

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), ORL_SCHEMA_NONE,
                                             nullptr, &CObject::_GetBaseClass};

CRuntimeClass* CObject::_GetBaseClass() {
    return nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const {
    return RUNTIME_CLASS(CObject);
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const {
    return GetRuntimeClass()->m_wSchema != ORL_SCHEMA_NONE;
}

void CObject::Serialize(CArchive&) {}
