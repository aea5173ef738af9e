// Window messages: sends and enables from another thread, posted user messages, default
// processing, erase-then-paint, and a scroll view's range and click mapping.
#include <classlib/CPaintDC.h>
#include <classlib/CScrollView.h>
#include <classlib/CWnd.h>
#include <classlib/Win32Api.h>

#include "QtTestApplication.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {
// Checks how windows receive messages, using windows that record what reaches their handlers. Each
// test gets a fresh window from its fixture, so logs and counters start empty. In the cross-thread
// tests the worker's call stays blocked until the thread that owns the window has run the handler,
// which it does from its event loop or from within a wait. The scroll view tests set sizes and
// positions and compare the scroll range, the click mapping and the painted pixels with them.
constexpr UINT WM_SLOW = WM_USER + 1;
constexpr UINT WM_NOTE = WM_USER + 2;
} // namespace

class CProbeWnd : public CWnd {
public:
    // Atomic because the window's thread writes these two while the sending thread may read them.
    // The log and the note count are plain, as only the window's own thread uses them.
    std::atomic<bool> m_bHandlerDone{false};
    std::atomic<Qt::HANDLE> m_handlerThread{nullptr};
    std::vector<std::string> m_log;
    int m_nNotes = 0;

protected:
    // Sleeps before setting the flag, so a send that returned early would find it still false. The
    // doubled parameter shows that the result travels back: 21 gives 42.
    LRESULT OnSlow(WPARAM wParam, LPARAM /*lParam*/) {
        m_handlerThread = QThread::currentThreadId();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        m_bHandlerDone = true;
        return static_cast<LRESULT>(wParam) * 2;
    }
    LRESULT OnNote(WPARAM /*wParam*/, LPARAM /*lParam*/) {
        ++m_nNotes;
        return 0;
    }
    BOOL OnEraseBkgnd(CDC* pDC) {
        m_log.push_back("erase");
        // The log entry comes first, and the base class still does the actual erasing.
        return CWnd::OnEraseBkgnd(pDC);
    }
    void OnPaint() {
        // Constructing the paint context marks the area as painted, so it is needed although
        // nothing is drawn.
        CPaintDC dc(this);
        m_log.push_back("paint");
    }
    void OnLButtonDown(UINT nFlags, CPoint point) { Note("down", nFlags, point); }
    void OnLButtonUp(UINT nFlags, CPoint point) { Note("up", nFlags, point); }
    void OnMouseMove(UINT nFlags, CPoint point) { Note("move", nFlags, point); }
    void OnChar(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
        m_log.push_back("char " + std::to_string(nChar));
    }
    void OnActivateApp(BOOL bActive, DWORD /*dwThreadID*/) {
        m_log.push_back("activate " + std::to_string(bActive));
    }
    // Writes name, flags and position as one string, for example "down 9 12,7", so that a test can
    // compare a whole sequence at once.
    void Note(const char* what, UINT nFlags, CPoint point) {
        m_log.push_back(std::string(what) + " " + std::to_string(nFlags) + " " + std::to_string(point.x) +
                        "," + std::to_string(point.y));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
ON_MESSAGE(WM_SLOW, OnSlow)
ON_MESSAGE(WM_NOTE, OnNote)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_CHAR()
ON_WM_ACTIVATEAPP()
END_MESSAGE_MAP()

class WindowMessages : public ::testing::Test {
protected:
    void SetUp() override {
        testApplication();
        ASSERT_TRUE(m_wnd.CreateEx(0, nullptr, u"probe", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 200, 100),
                                   nullptr, 0));
        // Lets the events from showing the window pass before a test begins.
        spinUntil([] { return false; }, 50);
    }
    CProbeWnd m_wnd;
};

TEST_F(WindowMessages, BlockingSendFromWorkerRunsOnUiThreadAndReturnsAfterHandler) {
    LRESULT result = 0;
    bool doneWhenReturned = false;
    std::atomic<bool> finished{false};
    HWND hWnd = m_wnd.m_hWnd;
    std::thread worker([&] {
        result = ::SendMessage(hWnd, WM_SLOW, 21, 0);
        // Read in the worker directly after the send, so it holds what the sender could see at
        // that moment.
        doneWhenReturned = m_wnd.m_bHandlerDone;
        finished = true;
    });
    // The event loop has to run until the worker is done. Joining first would block this thread,
    // and the send that the worker waits on would never be carried out.
    ASSERT_TRUE(spinUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_TRUE(doneWhenReturned);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(m_wnd.m_handlerThread.load(), QThread::currentThreadId());
}

// The user-interface thread waiting for a thread that sends to one of its windows: the wait
// carries out the send, so both end; a thread that goes on past the wait's time is reported.
TEST_F(WindowMessages, WaitOnUiThreadCarriesOutTheSendsOfTheThreadItWaitsFor) {
    // Static because the thread function is a lambda without captures, which is what converts to a
    // plain function pointer; it cannot reach the test's locals.
    static HWND s_hWnd;
    static LRESULT s_result;
    s_hWnd = m_wnd.m_hWnd;
    s_result = 0;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            s_result = ::SendMessage(s_hWnd, WM_SLOW, 21, 0);
            return 0;
        },
        nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(s_result, 42);
    EXPECT_EQ(m_wnd.m_handlerThread.load(), QThread::currentThreadId());
    EXPECT_TRUE(CloseHandle(thread));

    // Keeps the second thread alive past the 50 ms wait, so the timeout is certain. Once released,
    // the same handle can be waited on again and reports the end.
    static std::atomic<bool> s_release{false};
    HANDLE sleeper = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            while (!s_release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return 0;
        },
        nullptr, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(sleeper, 50), WAIT_TIMEOUT);
    s_release = true;
    EXPECT_EQ(WaitForSingleObject(sleeper, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(sleeper));
    // The handle is closed by now, so the wait fails at once instead of timing out.
    EXPECT_EQ(WaitForSingleObject(sleeper, 0), WAIT_FAILED);
}

TEST_F(WindowMessages, EnableFromWorkerTakesEffectOnTheWindow) {
    std::atomic<bool> finished{false};
    HWND hWnd = m_wnd.m_hWnd;
    std::thread worker([&] {
        ::EnableWindow(hWnd, FALSE);
        finished = true;
    });
    // As with the blocking send, this thread keeps handling events while the worker's call is
    // under way.
    ASSERT_TRUE(spinUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_FALSE(m_wnd.IsWindowEnabled());
    // The state has to show in the style bits as well as in IsWindowEnabled.
    EXPECT_TRUE(m_wnd.GetStyle() & WS_DISABLED);
    m_wnd.EnableWindow(TRUE);
    EXPECT_TRUE(m_wnd.GetWidget()->isEnabled());
}

TEST_F(WindowMessages, PostedUserMessageRunsLaterAndNotAfterTheWindowIsGone) {
    EXPECT_TRUE(m_wnd.PostMessage(WM_NOTE));
    // Still 0 because posting only queues the message; the handler runs once events are handled.
    EXPECT_EQ(m_wnd.m_nNotes, 0);
    EXPECT_TRUE(spinUntil([&] { return m_wnd.m_nNotes == 1; }));

    m_wnd.PostMessage(WM_NOTE);
    // The second note is still queued when the window goes. It is dropped, so the count stays at 1
    // even after the event loop has run.
    m_wnd.DestroyWindow();
    spinUntil([] { return false; }, 50);
    EXPECT_EQ(m_wnd.m_nNotes, 1);
    EXPECT_FALSE(::PostMessage(m_wnd.m_hWnd, WM_NOTE, 0, 0));
}

TEST_F(WindowMessages, InvalidateWithEraseErasesBeforePaintingAndWithoutEraseOnlyPaints) {
    // Waits for the first paint, so that it cannot slip into the log after it has been cleared.
    spinUntil([&] { return !m_wnd.m_log.empty(); }, 500);
    m_wnd.m_log.clear();
    m_wnd.Invalidate(TRUE);
    // UpdateWindow paints before it returns, so the log can be compared without running the event
    // loop.
    m_wnd.UpdateWindow();
    EXPECT_EQ(m_wnd.m_log, (std::vector<std::string>{"erase", "paint"}));
    m_wnd.m_log.clear();
    m_wnd.Invalidate(FALSE);
    m_wnd.UpdateWindow();
    EXPECT_EQ(m_wnd.m_log, (std::vector<std::string>{"paint"}));
}

TEST_F(WindowMessages, QtInputArrivesAsTheMessagesTheMapsName) {
    spinUntil([] { return false; }, 50);
    m_wnd.m_log.clear();
    QWidget* client = m_wnd.GetClientWidget();
    // For a move, Qt gives no button as the cause and lists the held ones separately; the flags of
    // the message come from the held buttons and the modifiers.
    auto mouse = [&](QEvent::Type type, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(type, QPointF(12, 7), client->mapToGlobal(QPointF(12, 7)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, modifiers);
        QApplication::sendEvent(client, &event);
    };
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::ControlModifier);
    mouse(QEvent::MouseMove, Qt::LeftButton, Qt::ShiftModifier);
    mouse(QEvent::MouseButtonRelease, Qt::NoButton, Qt::NoModifier);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(client, &key);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    // The flags add up: left button 1 + Ctrl 8 = 9, left button 1 + Shift 4 = 5, and 0 on release,
    // when no button is held any more. The character 'a' is 97.
    EXPECT_EQ(m_wnd.m_log,
              (std::vector<std::string>{"down 9 12,7", "move 5 12,7", "up 0 12,7", "char 97", "activate 0"}));
}

TEST_F(WindowMessages, CloseByDefaultDestroysTheWindow) {
    m_wnd.SendMessage(WM_CLOSE);
    EXPECT_EQ(m_wnd.m_hWnd, nullptr);
    // The C++ object outlives its window, but its address no longer counts as a window handle.
    EXPECT_FALSE(::IsWindow(reinterpret_cast<HWND>(&m_wnd)));
}

class CClickView : public CScrollView {
public:
    CClickView() = default;
    // Stays at -1 until a click arrives, a value that no click inside the content gives.
    int m_nContentY = -1;

protected:
    // A red band at content y 400 to 410.
    void OnDraw(CDC* pDC) override { pDC->FillSolidRect(0, 400, 50, 10, RGB(255, 0, 0)); }
    // The point is relative to the visible area, so the scroll position is added to get the place
    // in the content.
    void OnLButtonDown(UINT /*nFlags*/, CPoint point) { m_nContentY = point.y + GetScrollPosition().y; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CClickView, CScrollView)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        testApplication();
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"host", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 300),
                                    nullptr, 0));
        // Made with new and not deleted here: as usual for views, the object deletes itself when
        // its window is destroyed along with the host.
        m_view = new CClickView;
        ASSERT_TRUE(
            m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), &m_host, 1));
        spinUntil([] { return false; }, 50);
    }
    // The view's widget is a scroll area, and the maximum of its bar is the furthest position it
    // can scroll to.
    int VerticalMaximum() const {
        return static_cast<QAbstractScrollArea*>(m_view->GetWidget())->verticalScrollBar()->maximum();
    }
    CWnd m_host;
    CClickView* m_view = nullptr;
};

TEST_F(ScrollViewTest, RangeFollowsScrollSizesAndStepsUsePageAndLineSizes) {
    // Total, page and line sizes, in that order. One line down gives 20, a page more gives 220,
    // and the bottom is the total height less the visible height.
    m_view->SetScrollSizes(MM_TEXT, CSize(100, 1000), CSize(100, 200), CSize(100, 20));
    CRect client;
    m_view->GetClientRect(client);
    EXPECT_EQ(VerticalMaximum(), 1000 - client.Height());

    m_view->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(m_view->GetScrollPosition().y, 20);
    m_view->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(m_view->GetScrollPosition().y, 220);
    m_view->SendMessage(WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(m_view->GetScrollPosition().y, 1000 - client.Height());

    // Default page and line sizes: a tenth of the total and a tenth of that.
    m_view->SetScrollSizes(MM_TEXT, CSize(100, 2000));
    m_view->ScrollToPosition(CPoint(0, 0));
    m_view->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(m_view->GetScrollPosition().y, 200);
    m_view->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(m_view->GetScrollPosition().y, 220);

    // Content shorter than the window leaves nothing to scroll, so the range drops to 0 and the
    // old position of 220 is pulled back with it.
    m_view->SetScrollSizes(MM_TEXT, CSize(100, 10));
    EXPECT_EQ(VerticalMaximum(), 0);
    EXPECT_EQ(m_view->GetScrollPosition().y, 0);
}

TEST_F(ScrollViewTest, ClickAtClientYMapsToContentYPlusScrollPosition) {
    m_view->SetScrollSizes(MM_TEXT, CSize(100, 1800), CSize(100, 300), CSize(100, 150));
    m_view->ScrollToPosition(CPoint(0, 360));
    // Makes sure the position was not clamped, as the expected result rests on it: 360 + 10 = 370.
    ASSERT_EQ(m_view->GetScrollPosition().y, 360);
    QWidget* client = m_view->GetClientWidget();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 10), client->mapToGlobal(QPointF(30, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(client, &press);
    EXPECT_EQ(m_view->m_nContentY, 370);
}

TEST_F(ScrollViewTest, PaintingDrawsContentShiftedByTheScrollPosition) {
    m_view->SetScrollSizes(MM_TEXT, CSize(100, 1800));
    m_view->ScrollToPosition(CPoint(0, 360));
    QImage shown = m_view->GetClientWidget()->grab().toImage();
    // Scrolled by 360, the band from 400 to 410 appears from 40 to 50. Row 45 lies within it, and
    // rows 35 and 55 lie just outside on the white ground.
    EXPECT_EQ(shown.pixelColor(5, 45), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(5, 35), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(5, 55), QColor(Qt::white));
}
