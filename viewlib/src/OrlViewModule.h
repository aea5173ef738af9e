// The view library's own module state: its application object and its resources, among them the
// version information that a host reads through the class library's resource lookup.
#pragma once

#include <classlib/Afx.h>

AFX_MODULE_STATE* OrlViewModuleState();
