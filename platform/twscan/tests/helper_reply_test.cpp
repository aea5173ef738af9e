// The library's side of the helper against replies no good helper sends: each is a helper that
// failed (the scan ends with why, the program stays whole), and no stream of messages keeps a page
// alive past its deadline or its cancel.
#include "FakeHelper.h"
#include "RemoteScanner.h"
#include "SaneOption.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace twscan;
using namespace twscan::test;
using namespace std::chrono_literals;

// NaN compares false with every number, so a range check written as "below the minimum or above
// the maximum" lets it through. That is why it has its own cases beside the infinite and negative
// ones.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The defaults make a reply that is accepted. Each case overrides one field by name, so a case
// that fails points at that field alone.
struct OpenedFields {
    std::int64_t mode = 2, source = 0;
    double left = 0, width = 100, dpi = 300;
};

// Values go into the message by position, without names, so their order and types here have to
// match what the reader takes out. Only the members of OpenedFields vary; the other numbers stay
// fixed at values that are accepted.
HelperMessage opened(const OpenedFields& f) {
    HelperMessage m(HelperReply::Opened);
    m.putText("fake:0").putInt(f.mode).putInt(f.source).putInt(true).putDouble(f.left).putDouble(0);
    m.putDouble(f.width).putDouble(100).putDouble(f.dpi).putInt(0);
    return m;
}

// The count is the page's running total, not the size of the latest piece: 10 followed by 5 is a
// count that goes back, not 15 bytes.
HelperMessage progress(std::int64_t bytes) {
    HelperMessage m(HelperReply::Progress);
    m.putInt(bytes);
    return m;
}

// The outcome sent is Written in every case, so a page that ends as DriverStopped was turned down
// for the numbers that follow it.
HelperMessage done(double busy, std::int64_t kind, std::int64_t width, std::int64_t rows) {
    HelperMessage m(HelperReply::Done);
    m.putInt(static_cast<int>(PageOutcome::Written)).putDouble(busy).putInt(kind).putInt(width).putInt(rows);
    return m;
}

TEST(HostileHelper, OpenedWithNumbersOutOfRangeIsAHelperThatFailed) {
    struct Case {
        const char* what;
        OpenedFields fields;
    };
    // With a default mode of 2 and source of 0 accepted, 7, -1 and source 3 lie outside the known
    // values. The width of 1e12 is finite and positive, so only an upper limit on the area catches
    // it.
    const Case cases[] = {
        {"NaN resolution", {.dpi = kNaN}},
        {"infinite resolution", {.dpi = std::numeric_limits<double>::infinity()}},
        {"negative resolution", {.dpi = -300}},
        {"unknown colour mode", {.mode = 7}},
        {"negative colour mode", {.mode = -1}},
        {"unknown paper source", {.source = 3}},
        {"NaN area", {.left = kNaN}},
        {"area far past any bed", {.width = 1e12}},
    };
    // The nested braces hold one list for each request, and in it the replies to that request.
    // Every case starts its own fake helper, as a scanner that has failed is of no use to the next
    // case.
    for (const Case& c : cases) {
        std::atomic<bool> cancelled{false};
        RemoteScanner scanner(startFakeHelper({{{opened(c.fields)}}}), 10s, cancelled);
        const auto result = scanner.open();
        // get_if gives null when open() returned another alternative, so the assertion has to come
        // before failed->outcome is read.
        const auto* failed = std::get_if<RemoteScanner::OpenFailed>(&result);
        ASSERT_TRUE(failed) << c.what;
        EXPECT_EQ(failed->outcome, PageOutcome::DriverStopped) << c.what;
    }
    // The counter-check: the same path with the default fields opens, so the failures above come
    // from the changed field and not from the way the fake reply is built.
    std::atomic<bool> cancelled{false};
    RemoteScanner good(startFakeHelper({{{opened({})}}}), 10s, cancelled);
    EXPECT_TRUE(std::holds_alternative<RemoteScanner::Opened>(good.open()));
}

TEST(HostileHelper, PageReportsOutOfRangeAreAHelperThatFailed) {
    struct Case {
        const char* what;
        HelperMessage reply;
    };
    // A width of 1 << 40 becomes 0 when cut to 32 bits, so it has to be checked before it is
    // narrowed. In the page of 1 << 20 by 1 << 20 each side fits in 32 bits, but the product is
    // 2^40 pixels. The last reply stops before the kind, width and rows.
    const Case cases[] = {
        {"NaN scan time", done(kNaN, 1, 100, 100)},
        {"negative scan time", done(-5, 1, 100, 100)},
        {"unknown page kind", done(1, 3, 100, 100)},
        {"no width", done(1, 1, 0, 100)},
        {"width past 32 bits", done(1, 1, std::int64_t{1} << 40, 100)},
        {"page larger than any bed", done(1, 2, 1 << 20, 1 << 20)},
        {"no page size at all", HelperMessage(HelperReply::Done).putInt(0).putDouble(1)},
    };
    for (const Case& c : cases) {
        std::atomic<bool> cancelled{false};
        RemoteScanner scanner(startFakeHelper({{{c.reply}}}), 10s, cancelled);
        scanner.requestPage(-1, true);
        EXPECT_EQ(scanner.waitDone().outcome, PageOutcome::DriverStopped) << c.what;
        // The failure stays with the scanner after the page has ended, not just in the outcome of
        // that page.
        EXPECT_TRUE(scanner.failed()) << c.what;
    }
    // The counter-check for pages: sound numbers arrive unchanged, and kind 1 reads back as Grey.
    std::atomic<bool> cancelled{false};
    RemoteScanner scanner(startFakeHelper({{{done(1, 1, 100, 100)}}}), 10s, cancelled);
    scanner.requestPage(-1, true);
    const RemoteScanner::Page page = scanner.waitDone();
    EXPECT_EQ(page.outcome, PageOutcome::Written);
    EXPECT_EQ(page.announced.width, 100u);
    EXPECT_EQ(page.announced.kind, PageKind::Grey);
}

// Messages as such keep nothing alive: only a byte count that grows does.
TEST(HostileHelper, NoStreamOfMessagesOutlivesTheDeadline) {
    struct Case {
        const char* what;
        std::vector<FakeReply> replies;
        PageOutcome outcome;
    };
    // Two kinds of ending: well-formed messages that bring no new bytes run into the deadline
    // (NotResponding), while a count that falls or is absent breaks the protocol and counts as a
    // failed helper (DriverStopped).
    const Case cases[] = {
        {"progress that never grows", {{progress(10), 0, 5}}, PageOutcome::NotResponding},
        {"started over and over", {{HelperMessage(HelperReply::Started).putInt(0), 0, 5}}, PageOutcome::NotResponding},
        {"a count that goes back", {{progress(10)}, {progress(5)}}, PageOutcome::DriverStopped},
        {"progress without its count", {{HelperMessage(HelperReply::Progress)}}, PageOutcome::DriverStopped},
    };
    for (const Case& c : cases) {
        std::atomic<bool> cancelled{false};
        // Replies 5 ms apart are far inside the 400 ms limit, so the first two cases would never
        // end if each message restarted the clock.
        RemoteScanner scanner(startFakeHelper({c.replies}), 400ms, cancelled);
        scanner.requestPage(-1, false);
        EXPECT_EQ(scanner.waitDone().outcome, c.outcome) << c.what;
    }
}

TEST(HostileHelper, CancelEndsAPageWhoseDataNeverEnds) {
    // A minute of data that always grows.
    std::vector<FakeReply> replies;
    // 6000 replies, 10 ms apart, each one byte further than the last: the stall limit of 10 s is
    // never reached, which leaves the cancel as the only early end.
    for (int i = 1; i <= 6000; ++i)
        replies.push_back({progress(i), 1, 10});
    std::atomic<bool> cancelled{false};
    RemoteScanner scanner(startFakeHelper({replies}), 10s, cancelled);
    scanner.requestPage(-1, true);
    const auto asked = std::chrono::steady_clock::now();
    // Declared after the flag and the scanner it refers to, so it is destroyed, and thereby
    // joined, before they are.
    std::jthread canceller([&] {
        std::this_thread::sleep_for(100ms);
        cancelled = true;
        scanner.cancel();
    });
    EXPECT_EQ(scanner.waitDone().outcome, PageOutcome::Cancelled);
    // Killed after the grace period (3 s), long before the data ends.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 30s);
    // The outcome is Cancelled, yet the scanner counts as failed, because its helper was killed to
    // end the page.
    EXPECT_TRUE(scanner.failed());
}

TEST(HostileHelper, GrowingCountKeepsASlowPageAlive) {
    std::vector<FakeReply> replies;
    // Six counts 400 ms apart take about 2.4 s, past the limit of 1.5 s, but each gap is well
    // below it.
    for (int i = 1; i <= 6; ++i)
        replies.push_back({progress(i * 100), 1, 400});
    replies.push_back({done(1, 1, 10, 10)});
    std::atomic<bool> cancelled{false};
    // More than the stall limit of data in all, none of it the limit apart.
    RemoteScanner scanner(startFakeHelper({replies}), 1500ms, cancelled);
    scanner.requestPage(-1, true);
    EXPECT_EQ(scanner.waitDone().outcome, PageOutcome::Written);
}

TEST(SaneOption, NumbersBeyondAWordMeetItsEnds) {
    struct Case {
        SANE_Value_Type type;
        double number;
        SANE_Word word;
    };
    // A fixed-point word has 16 fraction bits: 1.5 * 65536 = 98304 = 3 << 15. 32768.0 would be
    // 2^31, one more than INT_MAX, so it meets the end. Whole numbers are rounded, not cut: 299.6
    // gives 300.
    const Case cases[] = {
        {SANE_TYPE_FIXED, 1.5, 3 << 15},
        {SANE_TYPE_FIXED, -2.25, -(9 << 14)},
        {SANE_TYPE_FIXED, 32768.0, INT_MAX},
        {SANE_TYPE_FIXED, -32769.0, INT_MIN},
        {SANE_TYPE_FIXED, kNaN, 0},
        {SANE_TYPE_INT, 2.5e10, INT_MAX},
        {SANE_TYPE_INT, -2.5e10, INT_MIN},
        {SANE_TYPE_INT, 299.6, 300},
        {SANE_TYPE_INT, std::numeric_limits<double>::infinity(), INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberToWord(c.type, c.number), c.word) << c.number;
    // The top of a fixed-point range that reaches the end of a word goes back as that end.
    EXPECT_EQ(numberToWord(SANE_TYPE_FIXED, std::round(wordToNumber(SANE_TYPE_FIXED, INT_MAX) * 100) / 100), INT_MAX);
}

} // namespace
