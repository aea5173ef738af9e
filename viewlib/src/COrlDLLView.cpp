/*
 * Builds the PDF view under the library's own module state.
 */
#include <viewlib/COrlDLLView.h>

#include <viewlib/COrlPDFView.h>

#include "OrlViewModule.h"

#include <classlib/AFX_MAINTAIN_STATE2.h>

COrlDLLView::COrlDLLView() = default;

CView* COrlDLLView::Create(ORLVIEWKIND kind, CWnd* pParent) {
    AFX_MANAGE_STATE(OrlViewModuleState());
    if (pParent == nullptr || kind != ORLVIEW_PDF)
        return nullptr;
    auto* pView = new COrlPDFView;
    // The rectangle runs from 20 to 20 vertically, so the view starts without height.
    pView->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 20, 20, 20), pParent, 0, nullptr);
    return pView;
}
