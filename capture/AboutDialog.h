// Dialog 100: the program's caption with its version.
#pragma once

#include <classlib/CDialog.h>

class CAboutDialog : public CDialog {
public:
    CAboutDialog();

protected:
    BOOL OnInitDialog() override;
};
