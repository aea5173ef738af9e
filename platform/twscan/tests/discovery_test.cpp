// Finding devices off the caller's thread through the helper, with a network device that is slow to find.
#include "DeviceDiscovery.h"
#include "ScanTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using namespace twscan;
using namespace std::chrono_literals;

bool lists(const std::vector<DeviceEntry>& devices, const std::string& name) {
    for (const DeviceEntry& d : devices)
        if (d.name == name)
            return true;
    return false;
}

bool waitFor(const std::function<bool()>& condition) {
    for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;) {
        if (condition())
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

// The fault backend's device counts as a network device that takes two seconds to find.
class SlowNetworkDevice : public testing::Test {
protected:
    void SetUp() override { setenv("ORLFAULT_NETWORK_DELAY_MS", "2000", 1); }
    void TearDown() override { unsetenv("ORLFAULT_NETWORK_DELAY_MS"); }
};

TEST_F(SlowNetworkDevice, LocalDevicesAreReportedWhileTheNetworkIsSearched) {
    DeviceDiscovery discovery;
    DeviceDiscovery::Progress local;
    ASSERT_TRUE(waitFor([&] { return lists((local = discovery.progress()).devices, "test:0"); }));
    EXPECT_FALSE(local.finished);
    EXPECT_FALSE(lists(local.devices, "orlfault:0"));

    DeviceDiscovery::Progress all;
    ASSERT_TRUE(waitFor([&] { return (all = discovery.progress()).finished; }));
    EXPECT_TRUE(lists(all.devices, "orlfault:0"));
    EXPECT_TRUE(lists(all.devices, "test:0"));
}

// A helper killed in the middle of the search (as one whose driver crashed): the search ends and says
// why, with what was found before.
TEST_F(SlowNetworkDevice, ASearchWhoseHelperDiesEndsAndSaysSo) {
    DeviceDiscovery discovery;
    ASSERT_TRUE(waitFor([&] { return !discovery.progress().devices.empty(); }));
    ASSERT_TRUE(waitFor([] { return test::helperProcesses().size() == 1; }));
    kill(test::helperProcesses().front(), SIGKILL);
    DeviceDiscovery::Progress ended;
    ASSERT_TRUE(waitFor([&] { return (ended = discovery.progress()).finished; }));
    EXPECT_EQ(ended.fault, PageOutcome::DriverStopped);
    EXPECT_TRUE(lists(ended.devices, "test:0"));
    EXPECT_TRUE(waitFor([] { return test::helperProcesses().empty(); }));
}

} // namespace
