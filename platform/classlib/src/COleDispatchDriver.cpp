/*
 * Calls methods and properties of an automation object through IDispatch. InvokeHelper turns its
 * variable arguments into variants as described by a zero-terminated list of type bytes, and
 * GetProperty passes none. Both then go through invoke, which clears the variants and turns
 * failures into exceptions. The driver releases its interface pointer only if told to when it was
 * attached.
 */
#include <classlib/COleDispatchDriver.h>

#include <classlib/COleException.h>

#include <cstdarg>
#include <utility>
#include <vector>

namespace {

// Fills the caller's result from what the control returned.
void storeResult(VARTYPE vtRet, void* pvRet, const VARIANT& result) {
    if (!pvRet || vtRet == VT_EMPTY)
        return;
    // No conversion is tried: a VT_I2 result where VT_I4 was asked for throws.
    if (result.vt != vtRet)
        AfxThrowOleException(DISP_E_TYPEMISMATCH);
    switch (vtRet) {
    case VT_BSTR:
        *static_cast<CString*>(pvRet) = CString(result.bstrVal ? result.bstrVal : u"");
        break;
    case VT_BOOL:
        *static_cast<BOOL*>(pvRet) = result.boolVal != VARIANT_FALSE;
        break;
    case VT_I4:
        *static_cast<LONG*>(pvRet) = result.lVal;
        break;
    default:
        AfxThrowOleException(DISP_E_TYPEMISMATCH);
    }
}

// The arguments as variants, last first as Invoke expects them; the caller clears them.
std::vector<VARIANT> collectArguments(const BYTE* pbParamInfo, va_list arguments) {
    std::vector<VARIANT> variants;
    // Each byte consumes one argument, so the bytes must match the values passed in type and
    // order. A null list means no arguments.
    for (const BYTE* kind = pbParamInfo; kind && *kind; ++kind) {
        VARIANT variant;
        VariantInit(&variant);
        variant.vt = *kind;
        switch (*kind) {
        case VT_BSTR:
            variant.bstrVal = SysAllocString(va_arg(arguments, LPCWSTR));
            break;
        case VT_BOOL:
            // A BOOL arrives as an int, and automation's true is VARIANT_TRUE (-1), so the value
            // is translated rather than copied.
            variant.boolVal = va_arg(arguments, int) ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case VT_I4:
            variant.lVal = va_arg(arguments, int);
            break;
        default:
            // The exception keeps the caller from ever receiving the vector, so strings collected
            // so far are freed here.
            for (VARIANT& collected : variants)
                VariantClear(&collected);
            AfxThrowOleException(DISP_E_TYPEMISMATCH);
        }
        // Inserting at the front reverses the order: arguments 1, 2, 3 end up as 3, 2, 1.
        variants.insert(variants.begin(), variant);
    }
    return variants;
}

void invoke(LPDISPATCH lpDispatch, DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
            std::vector<VARIANT>& arguments) {
    DISPPARAMS params{arguments.empty() ? nullptr : arguments.data(), nullptr,
                      static_cast<UINT>(arguments.size()), 0};
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = lpDispatch->Invoke(dwDispID, IID_NULL, 0, wFlags, &params,
                                    vtRet == VT_EMPTY ? nullptr : &result, nullptr, nullptr);
    // The arguments are cleared before the status is looked at, so they are freed on failure as
    // well.
    for (VARIANT& argument : arguments)
        VariantClear(&argument);
    if (FAILED(hr)) {
        VariantClear(&result);
        AfxThrowOleException(hr);
    }
    try {
        storeResult(vtRet, pvRet, result);
    } catch (...) {
        // The result may own a string, which would leak if a type mismatch left without this.
        VariantClear(&result);
        throw;
    }
    VariantClear(&result);
}

} // namespace

COleDispatchDriver::COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease)
    : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease) {}

COleDispatchDriver::~COleDispatchDriver() {
    ReleaseDispatch();
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease) {
    // The pointer held before is let go first, under the release flag it was attached with.
    ReleaseDispatch();
    m_lpDispatch = lpDispatch;
    m_bAutoRelease = bAutoRelease;
}

// The caller takes over the reference; the destructor then finds null and releases nothing.
LPDISPATCH COleDispatchDriver::DetachDispatch() {
    return std::exchange(m_lpDispatch, nullptr);
}

void COleDispatchDriver::ReleaseDispatch() {
    LPDISPATCH dispatch = std::exchange(m_lpDispatch, nullptr);
    if (dispatch && m_bAutoRelease)
        dispatch->Release();
}

void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                      const BYTE* pbParamInfo, ...) {
    // With no object attached the call does nothing and pvRet keeps its old value.
    if (!m_lpDispatch)
        return;
    va_list arguments;
    va_start(arguments, pbParamInfo);
    std::vector<VARIANT> variants;
    try {
        variants = collectArguments(pbParamInfo, arguments);
    } catch (...) {
        // va_end has to run on this path too before the exception travels on.
        va_end(arguments);
        throw;
    }
    va_end(arguments);
    invoke(m_lpDispatch, dwDispID, wFlags, vtRet, pvRet, variants);
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const {
    if (!m_lpDispatch)
        return;
    std::vector<VARIANT> none;
    invoke(m_lpDispatch, dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, none);
}
