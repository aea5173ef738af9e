// The view library's own module state: its application object and its resources, among them the
// version information that a host reads through the class library's resource lookup.
#pragma once

#include <classlib/AFX_MODULE_STATE.h>

AFX_MODULE_STATE* OrlViewModuleState();
