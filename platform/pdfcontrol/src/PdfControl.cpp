/*
 * Turns calls by dispatch id into calls on the page view. Invoke checks that the window still
 * exists, then the id and the argument count, and helpers unpack and fill the VARIANTs. The object
 * lives by its reference count and the window by its Qt parent, so either may go first. The
 * reference from Create belongs to the caller, who gives it back with Release.
 */
#include "PdfControl.h"

#include "PdfPageView.h"

#include <classlib/CString.h>

OrlControlInstance PdfControl::Create(QWidget* pParent) {
    auto* view = new PdfPageView(pParent);
    return {static_cast<IDispatch*>(new PdfControl(view)), view};
}

HRESULT PdfControl::QueryInterface(const IID& riid, void** ppvObject) {
    if (ppvObject == nullptr)
        return E_POINTER;
    if (!(riid == IID_IUnknown) && !(riid == IID_IDispatch)) {
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    *ppvObject = static_cast<IDispatch*>(this);
    // The returned pointer carries its own reference, which the caller must release.
    AddRef();
    return S_OK;
}

ULONG PdfControl::AddRef() {
    return ++m_refs;
}

ULONG PdfControl::Release() {
    if (--m_refs > 0)
        return m_refs;
    // No member may be touched after this, hence the literal 0 below. The window is not deleted
    // with the object.
    delete this;
    return 0;
}

HRESULT PdfControl::Invoke(DISPID dispIdMember, const IID&, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                           VARIANT* pVarResult, EXCEPINFO*, UINT*) {
    // The QPointer turns null when the window is destroyed, so from then on even an unknown id
    // gets E_FAIL.
    if (!m_view)
        return E_FAIL;
    const UINT argumentCount = pDispParams ? pDispParams->cArgs : 0;
    switch (dispIdMember) {
    case kDispidFilePath:
        // Tested as a bit, so a caller that combines the method and property-get flags is served
        // too.
        if (!(wFlags & DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;
        return argumentCount == 0 ? FilePath(pVarResult) : DISP_E_BADPARAMCOUNT;
    case kDispidLoadFile:
        return argumentCount == 1 ? LoadFile(pDispParams, pVarResult) : DISP_E_BADPARAMCOUNT;
    case kDispidShowFirstPage:
        if (argumentCount != 0)
            return DISP_E_BADPARAMCOUNT;
        m_view->showFirstPage();
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

HRESULT PdfControl::FilePath(VARIANT* pVarResult) const {
    if (pVarResult == nullptr)
        return S_OK;
    const std::u16string path = m_view->filePath().toStdU16String();
    pVarResult->vt = VT_BSTR;
    // The caller owns this string and frees it with VariantClear.
    pVarResult->bstrVal = SysAllocString(path.c_str());
    return S_OK;
}

HRESULT PdfControl::LoadFile(const DISPPARAMS* pDispParams, VARIANT* pVarResult) {
    // Invoke has already made sure that there is exactly one argument.
    const VARIANT& path = pDispParams->rgvarg[0];
    if (path.vt != VT_BSTR)
        return DISP_E_TYPEMISMATCH;
    // A null BSTR counts as an empty string. A file that does not load is still S_OK: the failure
    // is reported only in the result.
    const bool loaded = m_view->loadFile(path.bstrVal ? CString(path.bstrVal).ToQString() : QString());
    if (pVarResult != nullptr) {
        pVarResult->vt = VT_BOOL;
        pVarResult->boolVal = loaded ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return S_OK;
}
