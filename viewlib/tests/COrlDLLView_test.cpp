/*
 * Checks the factory for the PDF view and the version information that the view library offers its
 * host. The factory test compares the module state before and after the calls, and the version
 * test finds the resource by lookup and compares its numbers and strings.
 */
#include "ViewFixtures.h"

#include <viewlib/COrlDLLView.h>
#include <viewlib/COrlPDFView.h>

#include <classlib/AFX_MODULE_STATE.h>

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(COrlDLLView, CreatesAPdfViewOnlyForKindZeroInAParent) {
    ViewFixtures::HostWindow host;
    AFX_MODULE_STATE* before = AfxGetModuleState();
    // A refused call must leave the caller's module state in place just as a successful one does.
    EXPECT_EQ(COrlDLLView::Create(ORLVIEW_PDF, nullptr), nullptr);
    EXPECT_EQ(AfxGetModuleState(), before);
    // The parent is valid here, so only the kind can be the reason for the refusal.
    EXPECT_EQ(COrlDLLView::Create(static_cast<ORLVIEWKIND>(1), host.get()), nullptr);
    EXPECT_EQ(AfxGetModuleState(), before);

    CView* view = COrlDLLView::Create(ORLVIEW_PDF, host.get());
    EXPECT_EQ(AfxGetModuleState(), before);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(COrlPDFView)));
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_EQ(view->GetParent(), host.get());
    CRect placed;
    view->GetWindowRect(&placed);
    host->ScreenToClient(&placed);
    // Left 0, top 20, right 20, bottom 20: the view is 20 wide and has no height yet.
    EXPECT_EQ(placed, CRect(0, 20, 20, 20));
}

TEST(COrlDLLView, TheLibraryCarriesItsVersionInformation) {
    ViewFixtures::EnsureApplication();
    // Found without naming the library's module state, because the library joins the resource
    // chain when it is loaded.
    const OrlVersionResource* version = AfxFindResource(&OrlModuleResources::versions, VS_VERSION_INFO);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::vector<WORD>(version->fileVersion, version->fileVersion + 4),
              (std::vector<WORD>{3, 0, 2, 1}));
    EXPECT_EQ(std::vector<WORD>(version->productVersion, version->productVersion + 4),
              (std::vector<WORD>{3, 0, 2, 1}));
    EXPECT_EQ(version->wLanguage, 0x0804);
    EXPECT_EQ(version->wCodePage, 1200);
    const std::map<CString, CString> named = {
        {u"FileDescription", u"OrlView DLL"},
        {u"FileVersion", u"3, 0, 2, 1"},
        {u"InternalName", u"OrlView"},
        {u"OriginalFilename", u"OrlView.DLL"},
        {u"ProductName", u"OrlView Dynamic Link Library"},
        {u"ProductVersion", u"3, 0, 2, 1"},
    };
    for (const auto& [key, value] : version->strings) {
        const auto expected = named.find(key);
        EXPECT_EQ(value, expected == named.end() ? CString() : expected->second)
            << QString::fromUtf16(key.GetString()).toStdString();
    }
    // Catches a name that is absent from the resource, which the loop above cannot notice.
    for (const auto& [key, value] : named)
        EXPECT_TRUE(version->strings.count(key)) << QString::fromUtf16(key.GetString()).toStdString();
}

} // namespace
