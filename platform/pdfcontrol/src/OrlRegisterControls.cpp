// The plugin's entry point, which the control container calls once after loading it.
#include "PdfControl.h"

extern "C" __attribute__((visibility("default"))) void OrlRegisterControls() {
    // The program identifier under which the PDF view asks for its control.
    AfxRegisterControlFactory(u"AcroPDF.PDF.1", &PdfControl::Create);
}
