#include "DurableOutput.h"

#include <base/DurableFile.h>

#include <cerrno>

namespace orl {

namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

} // namespace

DurableOutput::DurableOutput(DurableFile& file) : Pipeline("durable file", nullptr), m_file(file) {
    m_buffer.reserve(kBufferBytes);
}

void DurableOutput::write(unsigned char const* data, size_t length) {
    m_buffer.append(reinterpret_cast<const char*>(data), length);
    if (m_buffer.size() >= kBufferBytes)
        Drain();
}

void DurableOutput::finish() {
    Drain();
}

void DurableOutput::Drain() {
    if (m_error == 0 && !m_file.Write(m_buffer))
        m_error = errno ? errno : EIO;
    m_buffer.clear();
}

} // namespace orl
