// The control container: controls are made by program identifier through factories that plugin
// libraries register. A plugin is a shared library named libOrl*Control.so, found in the folders
// of $ORL_CONTROL_PATH (separated by ":"), the program's folder and the class library's folder; it
// exports `extern "C" void OrlRegisterControls()`, which calls AfxRegisterControlFactory.
#pragma once

#include <classlib/WinOle.h>

class QWidget;

// A new control: its object (one reference, for the caller) and its window, a child of the given
// parent widget. The window belongs to the window hierarchy and may go before the object does.
struct OrlControlInstance {
    IUnknown* pUnknown;
    QWidget* pWidget;
};
using OrlControlFactory = OrlControlInstance (*)(QWidget* pParent);

// A later registration under the same identifier replaces the earlier one.
void AfxRegisterControlFactory(LPCWSTR lpszProgID, OrlControlFactory pfnFactory);
// The factory for an identifier, after loading the plugins once; null when none offers it or
// the container has not been enabled.
OrlControlFactory AfxFindControlFactory(LPCWSTR lpszProgID);
