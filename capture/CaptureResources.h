// The capture program's resources: menu, accelerators, toolbar, dialogs, strings and icons.
#pragma once

#include <classlib/OrlModuleResources.h>

void FillCaptureResources(OrlModuleResources& resources);
