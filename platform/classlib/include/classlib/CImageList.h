// A list of equally sized images (icons) with a background colour. A control given the list keeps
// it alive; once detached from its CImageList it lives as long as the controls that use it.
#pragma once

#include <classlib/CObject.h>
#include <classlib/WinTypes.h>

struct OrlImageList;
using HIMAGELIST = OrlImageList*;

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
// Gives up the owner's claim; the list goes once no control uses it.
BOOL ImageList_Destroy(HIMAGELIST himl);

class CImageList : public CObject {
    DECLARE_DYNCREATE(CImageList)

public:
    CImageList() = default;
    ~CImageList() override;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    BOOL DeleteImageList();
    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }

    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const;
    // The icon scaled to the list's image size; its index, or -1.
    int Add(HICON hIcon);
    int GetImageCount() const;

    HIMAGELIST m_hImageList = nullptr;
};
