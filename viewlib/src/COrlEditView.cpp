#include <viewlib/COrlEditView.h>

#include "CIndexedText.h"

#include <classlib/CException.h>
#include <classlib/CFile.h>
#include <classlib/CFileFind.h>

#include <vector>

namespace {
// A file search for exactly that name: wildcard characters in it are taken as they stand, not as a
// pattern that could stand for another file.
bool IsFileNamed(LPCWSTR path) {
    const CString full(path);
    const CString name = full.Mid(full.ReverseFind(u'/') + 1);
    CFileFind finder;
    BOOL more = finder.FindFile(path);
    while (more) {
        more = finder.FindNextFile();
        if (finder.GetFileName() == name)
            return true;
    }
    return false;
}
} // namespace

IMPLEMENT_DYNCREATE(COrlEditView, CEditView)

BEGIN_MESSAGE_MAP(COrlEditView, CEditView)
END_MESSAGE_MAP()

COrlEditView::COrlEditView() : m_pFont(nullptr) {}

COrlEditView::~COrlEditView() = default;

void COrlEditView::OpenFile(CString path) {
    try {
        GetEditCtrl().SetFont(m_pFont, TRUE);
        if (path.IsEmpty())
            return;
        FontWR(0);
        GetEditCtrl().SetFont(m_pFont, TRUE);
        CIndexedText indexed;
        if (indexed.Load(path) == 1)
            GetEditCtrl().SetWindowText(indexed.m_strText);
        else
            GetEditCtrl().SetWindowText(ReadTxt(path));
    } catch (CException* pError) {
        pError->Delete();
    } catch (...) {
    }
}

CString COrlEditView::ReadTxt(LPCWSTR path) {
    if (!IsFileNamed(path))
        return CString();
    CFile file(path, CFile::modeRead | CFile::shareDenyNone);
    const ULONGLONG length = file.GetLength();
    // Zeroed with a spare unit: the text ends at its first zero unit, and an odd last byte becomes a
    // unit with a zero high byte.
    std::vector<WCHAR> text(static_cast<size_t>(length / 2) + 2, 0);
    file.Read(text.data(), static_cast<UINT>(length));
    file.Close();
    return CString(text.data());
}

int COrlEditView::FontWR(int) {
    return 1;
}

void COrlEditView::OnDraw(CDC*) {}
