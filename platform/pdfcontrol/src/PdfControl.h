// The PDF control's object: a dispatch interface over the page view that is its window. Id 1 reads
// the loaded file's path, id 2 loads a file and answers whether it loaded, id 4 shows the first page.
#pragma once

#include "PdfPageView.h"

#include <classlib/OrlControlContainer.h>

#include <QPointer>

class PdfControl final : public IDispatch {
public:
    static constexpr DISPID kDispidFilePath = 1;
    static constexpr DISPID kDispidLoadFile = 2;
    static constexpr DISPID kDispidShowFirstPage = 4;

    // The container's factory: a new control with one reference and its window under pParent.
    static OrlControlInstance Create(QWidget* pParent);

    HRESULT QueryInterface(const IID& riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Invoke(DISPID dispIdMember, const IID& riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

private:
    explicit PdfControl(PdfPageView* view) : m_view(view) {}
    ~PdfControl() = default;

    HRESULT FilePath(VARIANT* pVarResult) const;
    HRESULT LoadFile(const DISPPARAMS* pDispParams, VARIANT* pVarResult);

    // The window belongs to the window hierarchy and may go before this object.
    QPointer<PdfPageView> m_view;
    ULONG m_refs = 1;
};
