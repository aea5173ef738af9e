/*
 * Moves the page's file name into the record's name field and back out.
 */
#include "ScanRequest.h"

#include <algorithm>
#include <cstring>

BOOL CScanRequest::SetFileName(const CString& path) {
    std::fill_n(m_bytes.begin(), TWSCAN_NAME_BYTES, 0);
    const std::string utf8 = path.ToUtf8();
    if (utf8.size() >= TWSCAN_NAME_BYTES || utf8.find('\0') != std::string::npos ||
        CString::FromUtf8(utf8) != path)
        return FALSE;
    std::memcpy(m_bytes.data(), utf8.data(), utf8.size());
    return TRUE;
}

// Reads up to the first zero byte; the view is valid only while this record lives.
std::string_view CScanRequest::FileName() const {
    return reinterpret_cast<const char*>(m_bytes.data());
}
