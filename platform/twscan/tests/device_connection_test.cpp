/*
 * Runs a table of SANE device names through connectionOf and compares the kind and the via text
 * for each.
 */
#include "DeviceConnection.h"

#include <gtest/gtest.h>

namespace {

using twscan::connectionOf;
using Kind = twscan::DeviceConnection::Kind;

TEST(DeviceConnection, TheNameTellsHowTheDeviceIsReached) {
    struct Case {
        const char* name;
        Kind kind;
        // A host for "net:" names, a protocol for escl and airscan names, otherwise empty, even
        // for some network devices.
        const char* via;
    };
    const Case cases[] = {
        {"test", Kind::Virtual, ""},
        {"test:1", Kind::Virtual, ""},
        {"epson2:libusb:001:004", Kind::Usb, ""},
        {"hpaio:/usb/Officejet_4500?serial=CN123", Kind::Usb, ""},
        {"net:scanhost:epson2:libusb:001:004", Kind::Network, "scanhost"},
        {"net:localhost:test:0", Kind::Network, "localhost"},
        {"escl:http://10.0.0.5:80", Kind::Network, "eSCL"},
        {"airscan:e0:Office printer", Kind::Network, "eSCL"},
        {"airscan:w1:Office printer", Kind::Network, "WSD"},
        {"epson2:net:10.0.0.7", Kind::Network, ""},
        {"hpaio:/net/LaserJet?ip=10.0.0.9", Kind::Network, ""},
        {"pixma:bjnp://10.0.0.3", Kind::Network, ""},
        {"v4l:/dev/video0", Kind::Local, ""},
        {"orlfault:0", Kind::Local, ""},
        {"", Kind::Local, ""},
    };
    for (const Case& c : cases) {
        const auto connection = connectionOf(c.name);
        // EXPECT lets the remaining rows run after a mismatch, and the printed name tells which
        // row failed.
        EXPECT_EQ(connection.kind, c.kind) << c.name;
        EXPECT_EQ(connection.via, c.via) << c.name;
    }
}

} // namespace
