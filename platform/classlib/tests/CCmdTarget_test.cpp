// Message maps through a three-level chain, dynamic creation and run-time classes.
#include <classlib/CCmdTarget.h>
#include <classlib/CDC.h>
#include <classlib/CPoint.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr UINT ID_SCAN = 32771;
constexpr UINT ID_CLEAR = 32772;
constexpr UINT ID_ABOUT = 57664;
constexpr UINT WM_SCAN_END = 3024;
} // namespace

// The bottom of a three-level chain. All levels append to the one calls list, each with its own
// prefix, so a test can see which level's handler ran and in which order.
class CLevelOne : public CCmdTarget {
    DECLARE_DYNCREATE(CLevelOne)
public:
    std::vector<std::string> calls;

protected:
    // The constructor is protected, so the tests create objects through the run-time class.
    CLevelOne() = default;
    void OnAbout() { calls.push_back("one:about"); }
    void OnScan() { calls.push_back("one:scan"); }
    void OnSize(UINT type, int cx, int cy) {
        calls.push_back("one:size " + std::to_string(type) + " " + std::to_string(cx) + "x" +
                        std::to_string(cy));
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CLevelOne, CCmdTarget)
BEGIN_MESSAGE_MAP(CLevelOne, CCmdTarget)
ON_COMMAND(ID_ABOUT, OnAbout)
ON_COMMAND(ID_SCAN, OnScan)
ON_WM_SIZE()
END_MESSAGE_MAP()

class CLevelTwo : public CLevelOne {
    DECLARE_DYNCREATE(CLevelTwo)
protected:
    CLevelTwo() = default;
    void OnClear() { calls.push_back("two:clear"); }
    // Succeeds only for a width of 140, which lets a test bring about both results.
    int OnCreate(LPCREATESTRUCT cs) { return cs && cs->cx == 140 ? 0 : -1; }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CLevelTwo, CLevelOne)
BEGIN_MESSAGE_MAP(CLevelTwo, CLevelOne)
ON_COMMAND(ID_CLEAR, OnClear)
ON_WM_CREATE()
END_MESSAGE_MAP()

class CLevelThree : public CLevelTwo {
    DECLARE_DYNCREATE(CLevelThree)
protected:
    CLevelThree() = default;
    // Overrides the first level's command; the nearest map wins.
    void OnScan() { calls.push_back("three:scan"); }
    LRESULT OnScanEnd(WPARAM wParam, LPARAM lParam) {
        calls.push_back("three:scanend " + std::to_string(wParam) + " " + std::to_string(lParam));
        return 77;
    }
    void OnLButtonDown(UINT flags, CPoint point) {
        calls.push_back("three:down " + std::to_string(flags) + " " + std::to_string(point.x) + "," +
                        std::to_string(point.y));
    }
    void OnMouseMove(UINT flags, CPoint point) {
        calls.push_back("three:move " + std::to_string(flags) + " " + std::to_string(point.x) + "," +
                        std::to_string(point.y));
    }
    void OnChar(UINT ch, UINT repeat, UINT flags) {
        calls.push_back("three:char " + std::to_string(ch) + " " + std::to_string(repeat) + " " +
                        std::to_string(flags));
    }
    void OnActivateApp(BOOL active, DWORD thread) {
        calls.push_back("three:activate " + std::to_string(active) + " " + std::to_string(thread));
    }
    BOOL OnEraseBkgnd(CDC* pDC) {
        // The two texts differ so that the log shows whether wParam arrived as a CDC with a usable
        // handle.
        calls.push_back(pDC && pDC->GetSafeHdc() ? "three:erase" : "three:erase without dc");
        return TRUE;
    }
    void OnPaint() { calls.push_back("three:paint"); }
    void OnClose() { calls.push_back("three:close"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CLevelThree, CLevelTwo)
BEGIN_MESSAGE_MAP(CLevelThree, CLevelTwo)
ON_COMMAND(ID_SCAN, OnScan)
ON_MESSAGE(WM_SCAN_END, OnScanEnd)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_CHAR()
ON_WM_ACTIVATEAPP()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

// CreateObject returns a plain base pointer that the caller owns, hence the cast and the
// unique_ptr.
std::unique_ptr<CLevelThree> makeThree() {
    return std::unique_ptr<CLevelThree>(
        static_cast<CLevelThree*>(RUNTIME_CLASS(CLevelThree)->CreateObject()));
}

} // namespace

TEST(MessageMap, CommandsWalkTheChainAndTheNearestHandlerWins) {
    auto target = makeThree();
    // Levels one and three both map ID_SCAN and only the third may run. ID_CLEAR is found one map
    // further up and ID_ABOUT two.
    EXPECT_TRUE(target->OnCmdMsg(ID_SCAN, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(target->OnCmdMsg(ID_CLEAR, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(target->OnCmdMsg(ID_ABOUT, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(target->OnCmdMsg(12345, CN_COMMAND, nullptr, nullptr));
    // The id is mapped, but for CN_COMMAND; the notification code has to match as well.
    EXPECT_FALSE(target->OnCmdMsg(ID_SCAN, CN_UPDATE_COMMAND_UI, nullptr, nullptr));
    EXPECT_EQ(target->calls, (std::vector<std::string>{"three:scan", "two:clear", "one:about"}));
}

// Passing a handler info turns the call into a query: the target and its function are filled in,
// and the handler doesn't run.
TEST(MessageMap, HandlerInfoNamesTheTargetWithoutCalling) {
    auto target = makeThree();
    AFX_CMDHANDLERINFO info{};
    EXPECT_TRUE(target->OnCmdMsg(ID_ABOUT, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, target.get());
    EXPECT_NE(info.pmf, nullptr);
    EXPECT_TRUE(target->calls.empty());
}

TEST(MessageMap, WindowMessagesDecodeAsWin32PacksThem) {
    auto target = makeThree();
    LRESULT result = 0;
    EXPECT_TRUE(target->DispatchWindowMessage(WM_SCAN_END, 5, -9, &result));
    EXPECT_EQ(result, 77);
    // The width is in the low word and the height in the high word. The handler belongs to level
    // one, so window messages climb the chain as commands do.
    EXPECT_TRUE(target->DispatchWindowMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1280, 990), &result));
    // Coordinates are signed: a drag left of the window arrives as a negative x.
    EXPECT_TRUE(target->DispatchWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL,
                                              MAKELPARAM(static_cast<WORD>(-3), 40), &result));
    EXPECT_TRUE(target->DispatchWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(7, 8), &result));
    // The character is U+9875, decimal 39029 in the log. The low word of lParam is the repeat
    // count 1 and the high word the flags, 0x1E = 30.
    EXPECT_TRUE(target->DispatchWindowMessage(WM_CHAR, u'页', MAKELPARAM(1, 0x1E), &result));
    EXPECT_TRUE(target->DispatchWindowMessage(WM_ACTIVATEAPP, TRUE, 4242, &result));
    // The erase handler gets its DC through wParam, so a real one is made here and deleted once
    // the message has been handled.
    HDC memory = ::CreateCompatibleDC(nullptr);
    EXPECT_TRUE(target->DispatchWindowMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0, &result));
    EXPECT_EQ(result, TRUE);
    ::DeleteDC(memory);
    EXPECT_TRUE(target->DispatchWindowMessage(WM_PAINT, 0, 0, &result));
    EXPECT_TRUE(target->DispatchWindowMessage(WM_CLOSE, 0, 0, &result));
    // No level maps this message, so it must be reported as not handled.
    EXPECT_FALSE(target->DispatchWindowMessage(WM_LBUTTONUP, 0, 0, &result));
    // Commands travel through OnCmdMsg. Dispatched as a window message, WM_COMMAND must find
    // nothing although ID_SCAN is mapped, and the log below has no scan entry.
    EXPECT_FALSE(target->DispatchWindowMessage(WM_COMMAND, ID_SCAN, 0, &result));
    // The button flags add up to 1 + 8 = 9, and the x packed as a WORD comes back as -3.
    EXPECT_EQ(target->calls,
              (std::vector<std::string>{"three:scanend 5 -9", "one:size 2 1280x990", "three:down 9 -3,40",
                                        "three:move 0 7,8", "three:char 39029 1 30", "three:activate 1 4242",
                                        "three:erase", "three:paint", "three:close"}));
}

TEST(MessageMap, CreateResultReachesTheCaller) {
    auto target = makeThree();
    CREATESTRUCT good{};
    good.cx = 140;
    CREATESTRUCT bad{};
    // Starts at a value that neither call returns, so the 0 below proves that the handler's result
    // was written. The second structure has a width of 0 and so gets -1.
    LRESULT result = 5;
    EXPECT_TRUE(target->DispatchWindowMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&good), &result));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(target->DispatchWindowMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&bad), &result));
    EXPECT_EQ(result, -1);
}

TEST(RuntimeClass, DescribesAndCreatesDynamically) {
    const CRuntimeClass* three = RUNTIME_CLASS(CLevelThree);
    EXPECT_STREQ(three->m_lpszClassName, "CLevelThree");
    EXPECT_EQ(three->m_nObjectSize, static_cast<int>(sizeof(CLevelThree)));
    // 0xFFFF is the schema of a class that can be created dynamically but isn't declared
    // serializable.
    EXPECT_EQ(three->m_wSchema, 0xFFFFu);
    EXPECT_EQ(three->m_pfnGetBaseClass(), RUNTIME_CLASS(CLevelTwo));
    std::unique_ptr<CObject> object(three->CreateObject());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetRuntimeClass(), three);
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CLevelOne)));
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CObject)));
    // Kinship goes one way only: an object of the base level isn't of the derived kind.
    std::unique_ptr<CObject> one(RUNTIME_CLASS(CLevelOne)->CreateObject());
    EXPECT_FALSE(one->IsKindOf(RUNTIME_CLASS(CLevelThree)));
    // The class isn't set up for dynamic creation, so the result is null and not an object.
    EXPECT_EQ(RUNTIME_CLASS(CCmdTarget)->CreateObject(), nullptr);
}
