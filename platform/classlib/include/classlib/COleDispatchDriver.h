// Calls a control's dispatch interface by dispatch id: property reads and method calls with string,
// boolean and integer arguments and results. Without an interface the calls do nothing; a failing
// call throws a COleException.
#pragma once

#include <classlib/CString.h>
#include <classlib/WinOle.h>

class COleDispatchDriver {
public:
    COleDispatchDriver() = default;
    explicit COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
    ~COleDispatchDriver();
    COleDispatchDriver(const COleDispatchDriver&) = delete;
    COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;

    // Holds lpDispatch, releasing any interface held before; bAutoRelease: release it when done.
    void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
    LPDISPATCH DetachDispatch();
    void ReleaseDispatch();

    // pvRet by vtRet: VT_BSTR a CString*, VT_BOOL a BOOL*, VT_I4 a LONG*, VT_EMPTY none. The
    // arguments follow pbParamInfo (VTS_ bytes): VTS_BSTR an LPCWSTR, VTS_BOOL a BOOL, VTS_I4 an int.
    void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
    void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;

    LPDISPATCH m_lpDispatch = nullptr;
    BOOL m_bAutoRelease = TRUE;
};
