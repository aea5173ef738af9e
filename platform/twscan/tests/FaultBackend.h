// Driving the project's fault-injecting SANE backend "orlfault" and recognising its pages.
#pragma once

#include "ScanTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace twscan::test {

// Sets the fault backend's environment for one test and clears it afterwards.
class FaultEnvironment {
public:
    FaultEnvironment(const char* fault, const char* at = "read", int goodPages = 3) {
        setenv("ORLFAULT_FAULT", fault, 1);
        setenv("ORLFAULT_AT", at, 1);
        setenv("ORLFAULT_PAGES", std::to_string(goodPages).c_str(), 1);
    }
    ~FaultEnvironment() {
        for (const char* name : {"ORLFAULT_FAULT", "ORLFAULT_AT", "ORLFAULT_PAGES", "ORLFAULT_ABSENT"})
            unsetenv(name);
    }
};

// A front side: the backend's byte at offset i of a page is i * 7 (mod 256).
inline bool hasBackendPattern(const TiffPage& page) {
    std::size_t offset = 0;
    for (const auto& row : page.rows)
        for (std::uint8_t byte : row)
            if (byte != static_cast<std::uint8_t>(offset++ * 7))
                return false;
    return !page.rows.empty();
}

// A back side from the duplex source: plain grey.
inline bool isBackSide(const TiffPage& page) {
    for (const auto& row : page.rows)
        for (std::uint8_t byte : row)
            if (byte != 0x80)
                return false;
    return !page.rows.empty();
}

} // namespace twscan::test
