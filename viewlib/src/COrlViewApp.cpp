#include "COrlViewApp.h"

BEGIN_MESSAGE_MAP(COrlViewApp, CWinApp)
END_MESSAGE_MAP()

// No application name: the class library takes the module's.
COrlViewApp::COrlViewApp() : CWinApp(nullptr) {}
