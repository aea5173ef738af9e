// A view that is a multi-line edit control filling the view.
#pragma once

#include <classlib/CCtrlView.h>
#include <classlib/CEdit.h>

class CEditView : public CCtrlView {
    DECLARE_DYNAMIC(CEditView)

public:
    CEdit& GetEditCtrl() { return m_edit; }

protected:
    CEditView();
    ~CEditView() override;

    DECLARE_MESSAGE_MAP()

private:
    CEdit m_edit;
};
