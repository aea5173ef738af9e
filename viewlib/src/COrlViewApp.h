// The view library's application object: a class library application with a message map of its own.
#pragma once

#include <classlib/CWinApp.h>

class COrlViewApp : public CWinApp {
public:
    COrlViewApp();

    DECLARE_MESSAGE_MAP()
};
