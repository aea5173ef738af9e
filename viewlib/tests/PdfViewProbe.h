// A PDF view whose control window a test can look at.
#pragma once

#include <viewlib/COrlPDFView.h>

class PdfViewProbe : public COrlPDFView {
public:
    CWnd& ControlWindow() { return m_wndControl; }
};
