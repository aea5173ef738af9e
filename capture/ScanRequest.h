// The record handed to the scanning library for each page: the page file name, then the
// information block that the library fills once per scan.
#pragma once

#include <classlib/CString.h>
#include <twscan/twscan.h>

#include <array>
#include <string_view>

class CScanRequest {
public:
    // Zeroes the name field, then writes the name as UTF-8 when it fits with its terminator and
    // converts without loss. FALSE leaves the field empty: the library must not be handed a name
    // that is cut short or altered, since it would write the page under another file.
    BOOL SetFileName(const CString& path);
    std::string_view FileName() const;

    void* Record() { return m_bytes.data(); }
    void* InfoBlock() { return m_bytes.data() + TWSCAN_NAME_BYTES; }

private:
    std::array<unsigned char, TWSCAN_RECORD_BYTES> m_bytes{};
};

static_assert(sizeof(CScanRequest) == 204);
