/*
 * Gathers small writes in a buffer and passes them to the file once 256 KiB are reached. The first
 * failure is kept in `m_error` and stops all further writing, so the caller must look at Error()
 * after finish().
 */
#include "DurableOutput.h"

#include <base/DurableFile.h>

#include <cerrno>

namespace orl {

namespace {

constexpr std::size_t kBufferBytes = 256 << 10;

} // namespace

DurableOutput::DurableOutput(DurableFile& file) : Pipeline("durable file", nullptr), m_file(file) {
    m_buffer.reserve(kBufferBytes);
}

void DurableOutput::write(unsigned char const* data, size_t length) {
    // An image's data comes in one piece: it goes to the file without a copy.
    if (length >= kBufferBytes) {
        // Bytes gathered earlier must reach the file before this piece, or the output would be out
        // of order.
        Drain();
        Put(std::string_view(reinterpret_cast<const char*>(data), length));
        return;
    }
    m_buffer.append(reinterpret_cast<const char*>(data), length);
    if (m_buffer.size() >= kBufferBytes)
        Drain();
}

void DurableOutput::finish() {
    Drain();
}

void DurableOutput::Drain() {
    Put(m_buffer);
    m_buffer.clear();
}

void DurableOutput::Put(std::string_view bytes) {
    // EIO stands in when errno is 0, because 0 in `m_error` means success.
    if (m_error == 0 && !bytes.empty() && !m_file.Write(bytes))
        m_error = errno ? errno : EIO;
}

} // namespace orl
