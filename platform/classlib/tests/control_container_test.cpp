// The control container: a control made by program identifier from a registered factory, its
// dispatch interface driven by id with string and boolean arguments, and clean failure without one.
#include <classlib/COleDispatchDriver.h>
#include <classlib/COleException.h>
#include <classlib/CWinApp.h>
#include <classlib/CWnd.h>
#include <classlib/OrlControlContainer.h>

#include "QtTestApplication.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The factory is registered under this same text that the test passes to CreateControl.
constexpr LPCWSTR kProgId = u"Orl.TestViewer.1";

// A control with a shown-file property (1), a load method (2) taking a path and answering whether
// it took it, and a show method (4); it counts its references and the calls it gets.
class CTestViewer : public IDispatch {
public:
    // Static, so that it can still be read after the last Release has deleted the object.
    static inline int s_alive = 0;
    // Shared by all viewers and not cleared by them; the fixture empties it before each test.
    static inline std::vector<std::string> s_calls;
    std::u16string m_shown;
    // Starts at one: whoever creates the object owns that first reference and must release it.
    ULONG m_refs = 1;

    CTestViewer() { ++s_alive; }
    HRESULT QueryInterface(const IID& riid, void** ppv) override {
        if (!ppv)
            return E_POINTER;
        // Only the two interfaces implemented here are answered. On refusal the out pointer is
        // cleared, so the caller is not left with a stale value.
        if (!(riid == IID_IUnknown) && !(riid == IID_IDispatch)) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IDispatch*>(this);
        // The pointer handed out carries its own reference, which the caller has to release.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        if (--m_refs > 0)
            return m_refs;
        --s_alive;
        // No member may be touched after this, so the last return is a literal 0 and not m_refs.
        delete this;
        return 0;
    }
    HRESULT Invoke(DISPID id, const IID&, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
        // The flags must match exactly: id 1 called as a method falls through to
        // DISP_E_MEMBERNOTFOUND.
        if (id == 1 && flags == DISPATCH_PROPERTYGET) {
            s_calls.push_back("get shown");
            result->vt = VT_BSTR;
            // A fresh string is allocated for the result, and whoever receives the VARIANT has to
            // free it.
            result->bstrVal = SysAllocString(m_shown.c_str());
            return S_OK;
        }
        if (id == 2 && params->cArgs == 1 && params->rgvarg[0].vt == VT_BSTR) {
            // The text is copied, so the control does not depend on the caller's string after the
            // call.
            m_shown = params->rgvarg[0].bstrVal;
            s_calls.push_back("load");
            result->vt = VT_BOOL;
            result->boolVal = VARIANT_TRUE;
            return S_OK;
        }
        if (id == 4 && params->cArgs == 0) {
            s_calls.push_back("show");
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

protected:
    // Protected, so outside code can't delete a viewer or put one on the stack; its life ends
    // through Release.
    virtual ~CTestViewer() = default;
};

// The new viewer's first reference goes to the container along with the pointer. The label stands
// in as the visible widget and belongs to the parent it is given.
OrlControlInstance makeViewer(QWidget* parent) {
    return {new CTestViewer, new QLabel(parent)};
}

} // namespace

class ControlContainer : public ::testing::Test {
protected:
    // Runs once for the suite. The Qt application has to exist before SetUp makes the first
    // window, and the factory before a test asks for the control.
    static void SetUpTestSuite() {
        testApplication();
        AfxEnableControlContainer();
        AfxRegisterControlFactory(kProgId, &makeViewer);
    }
    void SetUp() override {
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"host", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 200),
                                    nullptr, 0));
        CTestViewer::s_calls.clear();
    }
    CWnd m_host;
};

TEST_F(ControlContainer, ControlByProgramIdentifierIsDrivenThroughItsDispatchInterface) {
    CWnd site;
    ASSERT_TRUE(
        site.CreateControl(kProgId, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 80), &m_host, 0));
    EXPECT_EQ(site.GetWidget()->size(), QSize(120, 80));
    EXPECT_EQ(site.GetParent(), &m_host);
    IUnknown* unknown = site.GetControlUnknown();
    ASSERT_NE(unknown, nullptr);
    IDispatch* dispatch = nullptr;
    // QueryInterface adds a reference here. TRUE in AttachDispatch below passes it to the driver,
    // so the test does not release it itself.
    ASSERT_EQ(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);

    COleDispatchDriver driver;
    driver.AttachDispatch(dispatch, TRUE);
    // The first path differs from the empty property and is loaded, the repeat is not, and the
    // third differs only in case yet is loaded again, since Compare minds case. That gives the
    // eight calls expected below.
    for (LPCWSTR path : {u"/tmp/a.pdf", u"/tmp/a.pdf", u"/tmp/A.pdf"}) {
        CString shown;
        driver.GetProperty(1, VT_BSTR, &shown);
        if (shown.Compare(path) != 0) {
            // Tells InvokeHelper how to read its variable arguments; it must match them in number
            // and type, here one string.
            static const BYTE params[] = VTS_BSTR;
            BOOL loaded = FALSE;
            driver.InvokeHelper(2, DISPATCH_METHOD, VT_BOOL, &loaded, params, path);
            EXPECT_TRUE(loaded);
        }
        // VT_EMPTY with a null pointer says that no result is wanted, and the null parameter list
        // that no arguments follow.
        driver.InvokeHelper(4, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    }
    EXPECT_EQ(CTestViewer::s_calls, (std::vector<std::string>{"get shown", "load", "show", "get shown",
                                                              "show", "get shown", "load", "show"}));

    COleException* error = nullptr;
    try {
        driver.InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    } catch (COleException* e) {
        // Kept so that the assertions can run outside the handler. An exception caught by pointer
        // belongs to the catcher, hence the Delete below.
        error = e;
    }
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->m_sc, DISP_E_MEMBERNOTFOUND);
    error->Delete();

    // The driver and the window each held a reference; both let go.
    driver.ReleaseDispatch();
    // The window's reference still keeps the viewer alive; destroying the window drops it.
    EXPECT_EQ(CTestViewer::s_alive, 1);
    site.DestroyWindow();
    EXPECT_EQ(CTestViewer::s_alive, 0);
    EXPECT_EQ(site.GetControlUnknown(), nullptr);
}

TEST_F(ControlContainer, UnknownIdentifierFailsCleanlyAndAnEmptyDriverDoesNothing) {
    CWnd site;
    // No factory is registered under this name. The window must be left as if creation had never
    // been tried, with neither a control nor a handle.
    EXPECT_FALSE(site.CreateControl(u"AcroPDF.PDF.1", nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10),
                                    &m_host, 0));
    EXPECT_EQ(site.GetControlUnknown(), nullptr);
    EXPECT_EQ(site.GetSafeHwnd(), nullptr);

    COleDispatchDriver driver;
    CString shown = u"unchanged";
    // Without an interface attached both calls return without throwing, and the output variable
    // keeps its value.
    driver.GetProperty(1, VT_BSTR, &shown);
    driver.InvokeHelper(4, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    EXPECT_EQ(shown, u"unchanged");
    EXPECT_TRUE(CTestViewer::s_calls.empty());
}
