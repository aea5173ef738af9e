/*
 * Packs a message's fields as raw bytes in the machine's own layout, without type tags, so they
 * must be taken in the order and types in which they were put. The put methods append to m_bytes;
 * the take methods move m_read forward from 1, just behind the kind byte.
 */
#include "HelperMessage.h"

#include <cmath>
#include <cstring>

namespace twscan {

namespace {

// A text longer than any device name, option value or list of them is a broken message.
constexpr std::uint64_t kMaxText = 1 << 20;

} // namespace

HelperMessage HelperMessage::fromBytes(std::string bytes) {
    HelperMessage message;
    message.m_bytes = std::move(bytes);
    return message;
}

HelperMessage& HelperMessage::putInt(std::int64_t value) {
    m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    return *this;
}

HelperMessage& HelperMessage::putDouble(double value) {
    m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    return *this;
}

// The length goes first, as eight bytes: "abc" adds 11 bytes in all.
HelperMessage& HelperMessage::putText(const std::string& text) {
    putInt(static_cast<std::int64_t>(text.size()));
    m_bytes += text;
    return *this;
}

bool HelperMessage::takeBytes(void* into, std::size_t count) {
    if (m_bytes.size() - m_read < count)
        return false;
    std::memcpy(into, m_bytes.data() + m_read, count);
    m_read += count;
    return true;
}

bool HelperMessage::takeInt(std::int64_t& value) {
    return takeBytes(&value, sizeof value);
}

// `value` is written only on success, but a NaN or infinity has been consumed by then: m_read is
// already past it.
bool HelperMessage::takeDouble(double& value) {
    double taken = 0;
    if (!takeBytes(&taken, sizeof taken) || !std::isfinite(taken))
        return false;
    value = taken;
    return true;
}

bool HelperMessage::takeText(std::string& text) {
    std::int64_t size = 0;
    // The sign is tested before the casts, which would turn -1 into a huge unsigned length.
    if (!takeInt(size) || size < 0 || static_cast<std::uint64_t>(size) > kMaxText ||
        static_cast<std::uint64_t>(size) > m_bytes.size() - m_read)
        return false;
    text.assign(m_bytes, m_read, static_cast<std::size_t>(size));
    m_read += static_cast<std::size_t>(size);
    return true;
}

} // namespace twscan
