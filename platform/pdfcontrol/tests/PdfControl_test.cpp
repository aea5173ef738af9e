/*
 * Drives the control through its dispatch interface, as a container would, and touches the window
 * only to scroll or delete it. Each test gets a fresh control under its own parent widget and
 * holds two references, one from Create and one from QueryInterface. Call packs the arguments for
 * Invoke, and FilePath and Load build on it and free the strings they exchange.
 */
#include "PdfControl.h"
#include "PdfFixtures.h"
#include "PdfPageView.h"

#include <QScrollBar>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PdfControlTest : public ::testing::Test {
protected:
    // The application must exist before any QWidget. The parent widget is a member, built before
    // SetUp runs, so SetUp would be too late.
    static void SetUpTestSuite() { PdfFixtures::ensureApplication(); }

    void SetUp() override {
        parent.resize(400, 500);
        control = PdfControl::Create(&parent);
        control.pWidget->resize(400, 500);
        control.pUnknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    }

    // Both references go back here. The window is still alive then and is destroyed with its
    // parent when the members go.
    void TearDown() override {
        dispatch->Release();
        control.pUnknown->Release();
    }

    // The vector is taken by value so that the argument array stays alive and writable during the
    // call.
    HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT> arguments, VARIANT* result) {
        DISPPARAMS params{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
        return dispatch->Invoke(id, IID_NULL, 0, flags, &params, result, nullptr, nullptr);
    }

    std::u16string FilePath() {
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(Call(PdfControl::kDispidFilePath, DISPATCH_PROPERTYGET, {}, &result), S_OK);
        // Copied before VariantClear frees the string.
        std::u16string path = result.vt == VT_BSTR && result.bstrVal ? result.bstrVal : u"";
        VariantClear(&result);
        return path;
    }

    bool Load(const QString& path) {
        const std::u16string text = path.toStdU16String();
        VARIANT argument;
        argument.vt = VT_BSTR;
        argument.bstrVal = SysAllocString(text.c_str());
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(Call(PdfControl::kDispidLoadFile, DISPATCH_METHOD, {argument}, &result), S_OK);
        // The caller keeps ownership of its arguments, so the string is freed here. The boolean
        // result holds nothing to free.
        VariantClear(&argument);
        return result.vt == VT_BOOL && result.boolVal == VARIANT_TRUE;
    }

    QTemporaryDir dir;
    QWidget parent;
    OrlControlInstance control{};
    IDispatch* dispatch = nullptr;
};

TEST_F(PdfControlTest, LoadsReportsAndShowsTheFirstPage) {
    const QString path = dir.filePath("doc.pdf");
    PdfFixtures::writeDocument(path, 3);
    EXPECT_EQ(FilePath(), u"");
    EXPECT_TRUE(Load(path));
    EXPECT_EQ(FilePath(), path.toStdU16String());

    auto* view = static_cast<PdfPageView*>(control.pWidget);
    // Scrolling to the end first gives the call something to undo.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    EXPECT_EQ(Call(PdfControl::kDispidShowFirstPage, DISPATCH_METHOD, {}, nullptr), S_OK);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
}

TEST_F(PdfControlTest, AFileThatCannotBeOpenedLeavesTheControlEmpty) {
    PdfFixtures::writeDocument(dir.filePath("doc.pdf"), 1);
    PdfFixtures::writePasswordProtected(dir.filePath("locked.pdf"));
    // A good document is loaded first, so the empty path afterwards shows that a failed load
    // discards the old one.
    ASSERT_TRUE(Load(dir.filePath("doc.pdf")));
    EXPECT_FALSE(Load(dir.filePath("locked.pdf")));
    EXPECT_EQ(FilePath(), u"");
}

TEST_F(PdfControlTest, RefusesUnknownIdsAndWrongArguments) {
    VARIANT number;
    number.vt = VT_I4;
    number.lVal = 7;
    // Id 3 lies between the ids in use and is not assigned.
    EXPECT_EQ(Call(3, DISPATCH_METHOD, {}, nullptr), DISP_E_MEMBERNOTFOUND);
    // A number is refused and not converted to text.
    EXPECT_EQ(Call(PdfControl::kDispidLoadFile, DISPATCH_METHOD, {number}, nullptr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Call(PdfControl::kDispidLoadFile, DISPATCH_METHOD, {}, nullptr), DISP_E_BADPARAMCOUNT);
}

TEST_F(PdfControlTest, OutlivesItsWindow) {
    // Deleting a child removes it from its parent, so the parent does not delete it again. The
    // control itself stays valid for the releases in TearDown.
    delete control.pWidget;
    EXPECT_EQ(Call(PdfControl::kDispidShowFirstPage, DISPATCH_METHOD, {}, nullptr), E_FAIL);
}

} // namespace
