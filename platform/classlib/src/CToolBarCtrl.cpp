/*
 * Changes the button widths and the image list of a CToolBar through m_bar, working directly on
 * the bar's own actions and list handle.
 */
#include <classlib/CToolBarCtrl.h>

#include <classlib/CImageList.h>
#include <classlib/CToolBar.h>

#include "OrlImageList.h"

#include <QAction>
#include <QToolBar>

#include <utility>

BOOL CToolBarCtrl::SetButtonWidth(int cxMin, int cxMax) {
    auto* toolBar = qobject_cast<QToolBar*>(m_bar.GetWidget());
    if (!toolBar || cxMin > cxMax)
        return FALSE;
    for (QAction* action : m_bar.m_actions) {
        QWidget* button = toolBar->widgetForAction(action);
        // Both limits apply only to buttons present now; separators keep their width.
        if (button && !action->isSeparator()) {
            button->setMinimumWidth(cxMin);
            button->setMaximumWidth(cxMax);
        }
    }
    return TRUE;
}

CImageList* CToolBarCtrl::SetImageList(CImageList* pImageList) {
    HIMAGELIST list = pImageList ? pImageList->GetSafeHandle() : nullptr;
    // The new list is taken before the old one is released, so that setting the same list again
    // can't let go of it in between.
    OrlImageList::Use(list);
    OrlImageList::Release(std::exchange(m_bar.m_pImageList, list));
    m_bar.ShowImages(list ? list->images : std::vector<QIcon>());
    if (auto* toolBar = qobject_cast<QToolBar*>(m_bar.GetWidget()); toolBar && list)
        toolBar->setIconSize(list->imageSize);
    return nullptr;
}

int CToolBarCtrl::GetButtonCount() const {
    return m_bar.GetCount();
}
