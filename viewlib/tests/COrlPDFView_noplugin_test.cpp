// The PDF view on a machine without any PDF control.
#include "PdfViewProbe.h"
#include "ViewFixtures.h"

#include <classlib/CWinApp.h>

#include <gtest/gtest.h>

namespace {

TEST(PdfViewWithoutControl, ShowsTheNoticeAndThenDoesNothing) {
    ViewFixtures::HostWindow host;
    AfxEnableControlContainer();
    auto* view = new PdfViewProbe;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), host.get(), 1);
    // InitPDF's box blocks until it is answered, so the catcher must exist before that call to
    // press OK.
    ViewFixtures::MessageBoxCatcher boxes;

    // Before InitPDF there is no control to size or close, so both calls must pass without a
    // notice.
    view->SetSize(100, 100);
    view->ExitPDF();
    EXPECT_TRUE(boxes.seen().empty());

    view->InitPDF();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, QString::fromUtf16(u"请安装Acrobat Reader7.0 及以上版本!"));
    EXPECT_EQ(boxes.seen()[0].caption, QString::fromUtf16(u"提示"));
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Question);
    EXPECT_EQ(view->ControlWindow().GetSafeHwnd(), nullptr);

    // The one notice came from InitPDF; opening, sizing and closing twice afterwards must add no
    // second box.
    EXPECT_NO_THROW(view->OpenPDF(u"/no/such/file.pdf"));
    view->SetSize(100, 100);
    view->ExitPDF();
    view->ExitPDF();
    EXPECT_EQ(boxes.seen().size(), 1u);
}

} // namespace
