// The library's view factory: creates a view of the requested kind as a child of a host window.
#pragma once

#include <classlib/CView.h>
#include <viewlib/OrlViewApi.h>

enum ORLVIEWKIND {
    ORLVIEW_PDF = 0,
};

class ORLVIEW_API COrlDLLView {
public:
    COrlDLLView();

    // A new PDF view for kind 0 in a visible child window of pParent, else null. The view belongs to
    // its window: the host destroys the window, never the object.
    static CView* Create(ORLVIEWKIND kind, CWnd* pParent);
};
