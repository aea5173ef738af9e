/*
 * Manages image lists that a CImageList and several controls may share. A list is freed only when
 * its owned flag is off and its user count is zero, whichever comes last. Controls count
 * themselves through Use and Release, while ImageList_Destroy gives up the ownership.
 */
#include <classlib/CImageList.h>

#include "OrlIconLoader.h"
#include "OrlImageList.h"

#include <utility>

namespace {

void freeIfUnused(HIMAGELIST himl) {
    if (!himl->owned && himl->users == 0)
        delete himl;
}

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT /*flags*/, int cInitial, int /*cGrow*/) {
    if (cx <= 0 || cy <= 0)
        return nullptr;
    auto* list = new OrlImageList;
    list->imageSize = QSize(cx, cy);
    // The initial count is only a reservation; a negative one is taken as 0.
    list->images.reserve(static_cast<size_t>(std::max(cInitial, 0)));
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
    if (!himl)
        return FALSE;
    // With two controls still using the list this only clears the flag; the second Release then
    // frees it.
    himl->owned = false;
    freeIfUnused(himl);
    return TRUE;
}

void OrlImageList::Use(HIMAGELIST himl) {
    if (himl)
        ++himl->users;
}

void OrlImageList::Release(HIMAGELIST himl) {
    if (!himl)
        return;
    --himl->users;
    freeIfUnused(himl);
}

IMPLEMENT_DYNCREATE(CImageList, CObject)

CImageList::~CImageList() {
    DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
    // The old list goes first, so a failed Create leaves the object empty.
    DeleteImageList();
    m_hImageList = ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
    return m_hImageList != nullptr;
}

BOOL CImageList::DeleteImageList() {
    return ImageList_Destroy(std::exchange(m_hImageList, nullptr));
}

BOOL CImageList::Attach(HIMAGELIST hImageList) {
    if (m_hImageList || !hImageList)
        return FALSE;
    hImageList->owned = true;
    m_hImageList = hImageList;
    return TRUE;
}

// The caller now answers for the list; a control that holds it keeps it alive.
HIMAGELIST CImageList::Detach() {
    HIMAGELIST list = std::exchange(m_hImageList, nullptr);
    // Only a list in use gives up its flag, so that its last Release frees it. One without users
    // is left to the caller's ImageList_Destroy.
    if (list && list->users > 0)
        list->owned = false;
    return list;
}

COLORREF CImageList::SetBkColor(COLORREF cr) {
    return m_hImageList ? std::exchange(m_hImageList->background, cr) : CLR_NONE;
}

COLORREF CImageList::GetBkColor() const {
    return m_hImageList ? m_hImageList->background : CLR_NONE;
}

int CImageList::Add(HICON hIcon) {
    QIcon icon = OrlIconLoader::IconOf(hIcon);
    if (!m_hImageList || icon.isNull())
        return -1;
    // An icon of another size is stretched to the list's image size, as the system's lists do.
    QPixmap image = icon.pixmap(m_hImageList->imageSize);
    if (image.size() != m_hImageList->imageSize)
        image = image.scaled(m_hImageList->imageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_hImageList->images.push_back(QIcon(image));
    // The index is that of the image just added, so the first icon gives 0.
    return static_cast<int>(m_hImageList->images.size()) - 1;
}

int CImageList::GetImageCount() const {
    return m_hImageList ? static_cast<int>(m_hImageList->images.size()) : 0;
}
