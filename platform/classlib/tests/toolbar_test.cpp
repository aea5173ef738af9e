// A toolbar from its resource with an image list handed over and detached: buttons and separators,
// their images, and the list that lives exactly as long as the toolbar that holds it.
#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/CImageList.h>
#include <classlib/CToolBar.h>
#include <classlib/CWinApp.h>

#include "QtTestApplication.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

constexpr UINT IDR_BAR = 131;

std::vector<BYTE> redIconPng() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

// Records the commands its toolbar sends.
class CBarHost : public CWnd {
public:
    std::vector<UINT> m_commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM /*lParam*/) override {
        m_commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

CWinApp theApp(u"ToolBarTest");

} // namespace

TEST(ToolBar, ButtonsFromTheResourceShowTheDetachedImageListAndSendTheirCommands) {
    testApplication();
    OrlModuleResources& resources = AfxGetModuleState()->m_resources;
    resources.toolbars[IDR_BAR] = OrlToolBarResource{32, 32, {32786, 32771, ID_SEPARATOR, 32773}, {}};
    resources.icons[157] = OrlIconResource{redIconPng()};

    CBarHost host;
    ASSERT_TRUE(
        host.CreateEx(0, nullptr, u"host", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0));
    auto bar = std::make_unique<CToolBar>();
    ASSERT_TRUE(bar->CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS));
    EXPECT_FALSE(bar->LoadToolBar(999));
    ASSERT_TRUE(bar->LoadToolBar(IDR_BAR));
    ASSERT_EQ(bar->GetCount(), 4);
    EXPECT_EQ(bar->GetItemID(1), 32771u);
    EXPECT_EQ(bar->GetItemID(2), ID_SEPARATOR);
    EXPECT_EQ(bar->GetItemID(4), 0u);

    {
        CImageList images;
        ASSERT_TRUE(images.Create(32, 32, ILC_COLOR32 | ILC_MASK, 2, 2));
        EXPECT_EQ(images.SetBkColor(RGB(192, 192, 192)), CLR_NONE);
        EXPECT_EQ(images.Add(theApp.LoadIcon(158)), -1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(images.Add(theApp.LoadIcon(157)), i);
        bar->GetToolBarCtrl().SetImageList(&images);
        EXPECT_NE(images.Detach(), nullptr);
    }
    // Image i shows on the i-th button that is not a separator, at 32 x 32.
    QList<QAction*> actions = static_cast<QToolBar*>(bar->GetWidget())->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->icon().pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::red));
    EXPECT_FALSE(actions[3]->icon().isNull());
    EXPECT_TRUE(actions[2]->isSeparator());

    actions[1]->trigger();
    EXPECT_EQ(host.m_commands, (std::vector<UINT>{32771}));

    // The detached list goes with the toolbar; the leak checker of sanitizer builds would see it stay.
    bar.reset();
}
