// A view that shows a PDF document through the PDF control, hosted in a child window that fills it.
#pragma once

#include <classlib/COleDispatchDriver.h>
#include <classlib/CView.h>
#include <viewlib/OrlViewApi.h>

class ORLVIEW_API COrlPDFView : public CView {
    DECLARE_DYNCREATE(COrlPDFView)

public:
    COrlPDFView();

protected:
    ~COrlPDFView() override;

public:
    // (Re)creates the control over the client area; tells the user when no PDF control is installed.
    void InitPDF();
    // Has the control show the file; a file it already shows is not loaded again. Never raises.
    void OpenPDF(CString path);
    void SetSize(int cx, int cy);
    void ExitPDF();

protected:
    void OnSize(UINT nType, int cx, int cy);
    void OnDraw(CDC* pDC) override;

    COleDispatchDriver m_driver;
    CWnd m_wndControl;
    LPDISPATCH m_pControlDispatch;

    DECLARE_MESSAGE_MAP()
};
