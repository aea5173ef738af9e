// How a SANE device is reached, read from its name: SANE names a device by its backend, then
// whatever the backend uses to find it ("epson2:libusb:001:004", "net:host:pixma:...",
// "escl:http://10.0.0.5:80", "airscan:e0:Office printer", "hpaio:/net/...?ip=...").
#pragma once

#include <string>

namespace twscan {

// SANE's virtual device, offered always and used when no scanner is found.
inline constexpr const char* kVirtualDevice = "test";

struct DeviceConnection {
    enum class Kind {
        Virtual, // SANE's test device
        Usb,
        Network,
        Local, // attached otherwise (SCSI, parallel port, a camera) or not told by the name
    };
    Kind kind;
    // For a network device, the protocol or the host when the name tells it ("eSCL", "WSD",
    // "scanhost" for SANE's daemon on scanhost); empty otherwise.
    std::string via;
};

DeviceConnection connectionOf(const std::string& deviceName);

bool isVirtualDevice(const std::string& deviceName);

} // namespace twscan
