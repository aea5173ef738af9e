// Finding and opening devices off the caller's thread, with a network device that is slow to find.
#include "DeviceDiscovery.h"
#include "DeviceOpener.h"

#include <gtest/gtest.h>

#include <chrono>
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

// Opening waits for the search to let go of SANE, on the opener's thread, not the caller's.
TEST_F(SlowNetworkDevice, OpeningADeviceDoesNotWaitForTheSearch) {
    DeviceDiscovery discovery;
    ASSERT_TRUE(waitFor([&] { return !discovery.progress().devices.empty(); }));
    ScanSettings settings;
    settings.device = "test:0";
    DeviceOpener opener(settings);
    EXPECT_FALSE(discovery.progress().finished);
    ASSERT_TRUE(waitFor([&] { return opener.done(); }));
    EXPECT_TRUE(discovery.progress().finished);
    SANE_Status status = SANE_STATUS_INVAL;
    const auto device = opener.takeDevice(status);
    ASSERT_TRUE(device) << sane_strstatus(status);
    EXPECT_EQ(device->name(), "test:0");
    EXPECT_TRUE(opener.choice().named);
}

TEST(DeviceOpener, ADeviceThatIsGoneIsReportedWithItsName) {
    ScanSettings settings;
    settings.device = "gone:7";
    DeviceOpener opener(settings);
    ASSERT_TRUE(waitFor([&] { return opener.done(); }));
    SANE_Status status = SANE_STATUS_GOOD;
    EXPECT_FALSE(opener.takeDevice(status));
    EXPECT_NE(status, SANE_STATUS_GOOD);
    EXPECT_EQ(opener.choice().name, "gone:7");
}

} // namespace
