/*
 * Classifies a device by text alone, without contacting it: the part before the first colon
 * decides for known backends, and otherwise the remainder is searched for network and then USB
 * markers.
 */
#include "DeviceConnection.h"

#include <string_view>

namespace twscan {

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// "a:b:c" -> "b" for field 1; empty when there is no such field.
std::string_view field(std::string_view name, int index) {
    for (; index > 0; --index) {
        const auto colon = name.find(':');
        if (colon == std::string_view::npos)
            return {};
        name.remove_prefix(colon + 1);
    }
    return name.substr(0, name.find(':'));
}

} // namespace

bool isVirtualDevice(const std::string& deviceName) {
    return field(deviceName, 0) == "test";
}

DeviceConnection connectionOf(const std::string& deviceName) {
    using Kind = DeviceConnection::Kind;
    const std::string_view name(deviceName);
    const std::string_view backend = field(name, 0);
    // For "epson2:libusb:001:004" this is "libusb:001:004", which the search below finds to be
    // USB. A name without a colon leaves it empty and ends as Local.
    const std::string_view rest = backend.size() < name.size() ? name.substr(backend.size() + 1) : "";
    if (backend == "test")
        return {Kind::Virtual, ""};
    if (backend == "net") // net:HOST:BACKEND:DEVICE, through SANE's daemon on HOST
        return {Kind::Network, std::string(field(name, 1))};
    if (backend == "escl")
        return {Kind::Network, "eSCL"};
    if (backend == "airscan") // airscan:e0:... (eSCL) or airscan:w0:... (WSD)
        return {Kind::Network, field(name, 1).rfind('w', 0) == 0 ? "WSD" : "eSCL"};
    // Tested before USB, so a name holding both kinds of marker counts as a network device.
    if (rest.rfind("net:", 0) == 0 || contains(rest, "/net/") || contains(rest, "bjnp:") ||
        contains(rest, "tcp "))
        return {Kind::Network, ""};
    if (contains(rest, "usb"))
        return {Kind::Usb, ""};
    return {Kind::Local, ""};
}

} // namespace twscan
