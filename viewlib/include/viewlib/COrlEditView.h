// An edit view that shows a text file: an indexed text file's text, or any other file's bytes taken as
// UTF-16LE text.
#pragma once

#include <classlib/CEditView.h>
#include <viewlib/OrlViewApi.h>

class ORLVIEW_API COrlEditView : public CEditView {
    DECLARE_DYNCREATE(COrlEditView)

public:
    COrlEditView();

protected:
    ~COrlEditView() override;

public:
    // Applies the view's font and replaces the text with the file's; never raises.
    void OpenFile(CString path);
    // The file's bytes as zero-terminated UTF-16LE text; empty when the file does not exist.
    CString ReadTxt(LPCWSTR path);
    int FontWR(int nValue);

protected:
    void OnDraw(CDC* pDC) override;

    // Nothing in the library sets it: the edit control keeps its default font.
    CFont* m_pFont;

    DECLARE_MESSAGE_MAP()
};
