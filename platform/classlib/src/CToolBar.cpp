/*
 * Builds a toolbar from a list of command IDs on top of QToolBar. SetButtons fills m_ids and
 * m_actions in step, so that one index serves both, and LoadToolBar calls it between setting the
 * sizes and showing the images of a resource. A click is sent as WM_COMMAND to the parent frame,
 * or to the parent if there is no frame. With CBRS_FLYBY set, hovering shows the command's prompt
 * in the frame, and WM_MOUSELEAVE brings the idle text back.
 */
#include <classlib/CToolBar.h>

#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/CFrameWnd.h>

#include "OrlImageList.h"

#include <QAction>
#include <QLayout>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

namespace {

// The resource's strip of button images, one nWidth-wide image per button.
std::vector<QIcon> stripImages(const OrlToolBarResource& resource) {
    std::vector<QIcon> images;
    QPixmap strip;
    // Without a readable image the list stays empty, and ShowImages then leaves the buttons
    // without icons.
    if (resource.image.empty() || resource.nWidth <= 0 ||
        !strip.loadFromData(resource.image.data(), static_cast<uint>(resource.image.size())))
        return images;
    // A last piece narrower than nWidth is dropped: a strip 50 wide with images 16 wide gives
    // three, at 0, 16 and 32.
    for (int x = 0; x + resource.nWidth <= strip.width(); x += resource.nWidth)
        images.emplace_back(strip.copy(x, 0, resource.nWidth, std::min(resource.nHeight, strip.height())));
    return images;
}

} // namespace

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

CToolBar::CToolBar() : m_toolBarCtrl(*this) {}

CToolBar::~CToolBar() {
    // Pairs with the Use call in CToolBarCtrl::SetImageList, which stores the handle here.
    OrlImageList::Release(m_pImageList);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect /*rcBorders*/, UINT nID) {
    m_dwCtrlStyle = dwCtrlStyle;
    return CreateBar(u"ToolbarWindow32", dwStyle, pParentWnd, nID);
}

QWidget* CToolBar::CreateWidget(const CREATESTRUCT& /*cs*/, QWidget* pParentWidget) {
    auto* toolBar = new QToolBar(pParentWidget);
    toolBar->setMovable(m_dwBarStyle & CBRS_GRIPPER);
    toolBar->setFloatable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Without tracking, Qt reports mouse moves over the bar only while a mouse button is held
    // down.
    toolBar->setMouseTracking(true);
    return toolBar;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
    const OrlToolBarResource* resource = AfxFindResource(&OrlModuleResources::toolbars, nIDResource);
    // The widget has to exist already, because sizes, buttons and images all go straight to it.
    if (!resource || !GetWidget())
        return FALSE;
    // The button size adds 7 to the image both ways: a 16x15 image asks for a 23x22 button.
    SetSizes(CSize(resource->nWidth + 7, resource->nHeight + 7), CSize(resource->nWidth, resource->nHeight));
    if (!SetButtons(resource->buttons.data(), static_cast<int>(resource->buttons.size())))
        return FALSE;
    ShowImages(stripImages(*resource));
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    auto* toolBar = qobject_cast<QToolBar*>(GetWidget());
    if (!toolBar || nIDCount < 0 || (nIDCount > 0 && !lpIDArray))
        return FALSE;
    // The old actions leave the bar here, so the list of them is emptied along with it.
    toolBar->clear();
    m_actions.clear();
    m_ids.assign(lpIDArray, lpIDArray + nIDCount);
    for (UINT nID : m_ids) {
        if (nID == ID_SEPARATOR) {
            // A separator takes an entry of its own as well, or the indexes in m_actions would
            // drift from those in m_ids.
            m_actions.push_back(toolBar->addSeparator());
            continue;
        }
        QAction* action = toolBar->addAction(QString());
        // A tip of the toolbar's own is the text after "\n" in the command's string.
        CString tip;
        // "Open a file\nOpen" gives the tip "Open". A string without the line break, or a bar
        // without CBRS_TOOLTIPS, sets no tip here.
        if (tip.LoadString(nID) && (m_dwBarStyle & CBRS_TOOLTIPS) && tip.Find(u'\n') >= 0)
            action->setToolTip(tip.Mid(tip.Find(u'\n') + 1).ToQString());
        // The ID is captured by value, so each button reports its own after the loop has moved on.
        // The bar as context ends the connection when the widget goes.
        QObject::connect(action, &QAction::triggered, toolBar, [this, nID] { OnButtonClicked(nID); });
        QObject::connect(action, &QAction::hovered, toolBar, [this, nID] { OnButtonHovered(nID); });
        m_actions.push_back(action);
    }
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    auto* toolBar = qobject_cast<QToolBar*>(GetWidget());
    if (!toolBar)
        return;
    toolBar->setIconSize(QSize(sizeImage.cx, sizeImage.cy));
    for (QAction* action : m_actions) {
        // Separators have widgets too, and are kept out so that they don't grow to button size.
        if (QWidget* button = toolBar->widgetForAction(action); button && !action->isSeparator())
            button->setMinimumSize(sizeButton.cx, sizeButton.cy);
    }
}

// Images are counted over the buttons alone. For button, separator, button, the second image goes
// to the third entry. Buttons beyond the last image lose their icon.
void CToolBar::ShowImages(const std::vector<QIcon>& images) {
    size_t next = 0;
    for (QAction* action : m_actions) {
        if (!action->isSeparator())
            action->setIcon(next < images.size() ? images[next++] : QIcon());
    }
}

UINT CToolBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_ids[static_cast<size_t>(nIndex)] : 0;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    *lpRect = RECT{0, 0, 0, 0};
    auto* toolBar = qobject_cast<QToolBar*>(GetWidget());
    // The rectangle has been zeroed above, so an early return leaves the caller an empty one.
    if (!toolBar || nIndex < 0 || nIndex >= GetCount())
        return;
    // A bar not shown yet has no layout; lay it out at its own size, as it will show.
    if (!toolBar->isVisible() && toolBar->layout()) {
        if (toolBar->size().isEmpty())
            toolBar->resize(toolBar->sizeHint());
        toolBar->layout()->activate();
    }
    QWidget* button = toolBar->widgetForAction(m_actions[static_cast<size_t>(nIndex)]);
    if (!button)
        return;
    // The geometry is relative to the bar. Right and bottom are built from the size, as a RECT's
    // far edges lie one past the last pixel.
    QRect rect = button->geometry();
    *lpRect = RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_ids[static_cast<size_t>(i)] == nIDFind)
            return i;
    }
    return -1;
}

void CToolBar::OnButtonClicked(UINT nID) {
    CWnd* owner = GetParentFrame();
    if (!owner)
        owner = GetParent();
    // The low word carries the command ID, cut to 16 bits, the high word the notification code,
    // and lParam the bar's own window handle.
    if (owner)
        owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), BN_CLICKED),
                           reinterpret_cast<LPARAM>(m_hWnd));
}

// Fly-by: the hovered button's prompt shows in the status bar, the ready text once the mouse leaves.
void CToolBar::OnButtonHovered(UINT nID) {
    CFrameWnd* frame = GetParentFrame();
    if (frame && (m_dwBarStyle & CBRS_FLYBY))
        frame->SetMessageText(nID);
}

LRESULT CToolBar::OnMouseLeave(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    CFrameWnd* frame = GetParentFrame();
    // Checks the same flag as the hover handler, so a bar that shows no prompts doesn't overwrite
    // the frame's message either.
    if (frame && (m_dwBarStyle & CBRS_FLYBY))
        frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    return 0;
}
