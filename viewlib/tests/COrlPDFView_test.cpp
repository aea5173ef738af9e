// The PDF view with the PDF control plugin installed, and its calls to a control's dispatch interface.
#include "PdfViewProbe.h"
#include "ViewFixtures.h"

#include <classlib/CWinApp.h>
#include <classlib/OrlControlContainer.h>

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The view looks its control up under this ProgID, so the factory registered under it decides what
// InitPDF creates.
constexpr LPCWSTR kProgId = u"AcroPDF.PDF.1";

// A control that keeps the calls it gets: property 1, method 2 with its path, method 4.
class RecordingControl final : public IDispatch {
public:
    // Static because the view, not the test, has the control created and the test holds no pointer
    // to it; entries stay until cleared.
    static inline std::vector<std::u16string> s_calls;

    // Hands over a control whose count already stands at 1, so the receiver releases it without a
    // prior AddRef; the widget belongs to pParent.
    static OrlControlInstance Create(QWidget* pParent) {
        return {new RecordingControl, new QWidget(pParent)};
    }

    HRESULT QueryInterface(const IID& riid, void** ppv) override {
        if (!(riid == IID_IUnknown) && !(riid == IID_IDispatch))
            return E_NOINTERFACE;
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        if (--m_refs > 0)
            return m_refs;
        delete this;
        return 0;
    }
    HRESULT Invoke(DISPID id, const IID&, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
        // The property get reports the path last loaded, an empty string before the first load, in
        // a new BSTR that the caller frees.
        if (id == 1) {
            s_calls.push_back(u"get");
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocString(m_shown.c_str());
        } else if (id == 2) {
            m_shown = params->rgvarg[0].bstrVal;
            s_calls.push_back(u"load " + m_shown);
            result->vt = VT_BOOL;
            result->boolVal = VARIANT_TRUE;
        } else if (id == 4) {
            s_calls.push_back(u"show");
        }
        return S_OK;
    }

private:
    ~RecordingControl() = default;

    std::u16string m_shown;
    ULONG m_refs = 1;
};

// A PDF of one A4 page whose upper half is black.
QString WritePdf(const QTemporaryDir& dir, const char* name) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    // Declared after the writer and so destroyed first: painting ends, then the writer closes, and
    // the file is complete when the caller gets the path.
    QPainter painter(&writer);
    painter.fillRect(0, 0, painter.viewport().width(), painter.viewport().height() / 2, Qt::black);
    return path;
}

class PdfViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxEnableControlContainer();
        view = new PdfViewProbe;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 500), host.get(), 1);
    }

    QTemporaryDir dir;
    ViewFixtures::HostWindow host;
    ViewFixtures::MessageBoxCatcher boxes;
    PdfViewProbe* view = nullptr; // belongs to its window
};

TEST_F(PdfViewTest, ThePluginShowsTheFileFittedToTheView) {
    // With no control yet this size has no effect; the pixel checked later at (200, 60) lies
    // outside 100x100 and so needs the control to take the view's larger area.
    view->SetSize(100, 100);
    EXPECT_EQ(view->ControlWindow().GetSafeHwnd(), nullptr);
    view->InitPDF();
    ASSERT_NE(view->ControlWindow().GetSafeHwnd(), nullptr);
    view->OpenPDF(CString(WritePdf(dir, "page.pdf")));
    const QImage shown = view->ControlWindow().GetWidget()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(200, 60), QColor(Qt::black));
    EXPECT_TRUE(boxes.seen().empty());

    // Hidden first, so the visibility check below proves that SetSize shows the control again.
    view->ControlWindow().ShowWindow(SW_HIDE);
    view->SetSize(200, 120);
    CRect placed;
    view->ControlWindow().GetWindowRect(&placed);
    EXPECT_EQ(placed.Width(), 200);
    EXPECT_EQ(placed.Height(), 120);
    EXPECT_TRUE(view->ControlWindow().IsWindowVisible());

    view->ExitPDF();
    EXPECT_EQ(view->ControlWindow().GetSafeHwnd(), nullptr);
    view->ExitPDF();
    EXPECT_NO_THROW(view->OpenPDF(u"/no/such/file.pdf"));
    EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(PdfViewTest, AFileAlreadyShownIsNotLoadedAgainButShownEveryTime) {
    const OrlControlFactory plugin = AfxFindControlFactory(kProgId);
    ASSERT_NE(plugin, nullptr);
    // The registration outlives this test, so the plugin's factory is kept above and put back
    // below for tests that follow.
    AfxRegisterControlFactory(kProgId, &RecordingControl::Create);
    view->InitPDF();
    RecordingControl::s_calls.clear();
    view->OpenPDF(u"/docs/a.pdf");
    view->OpenPDF(u"/docs/a.pdf");
    view->OpenPDF(u"/docs/A.pdf");
    AfxRegisterControlFactory(kProgId, plugin);
    // The first get returns an empty path, so a.pdf is loaded; the second returns a.pdf and leads
    // straight to show; A.pdf differs in case and is loaded.
    EXPECT_EQ(RecordingControl::s_calls,
              (std::vector<std::u16string>{u"get", u"load /docs/a.pdf", u"show", u"get", u"show", u"get",
                                           u"load /docs/A.pdf", u"show"}));
}

} // namespace
