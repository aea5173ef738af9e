// An edit control: one line, or many with ES_MULTILINE.
#pragma once

#include <classlib/CWnd.h>

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)

public:
    CEdit() = default;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
};
