/*
 * Buffers bytes between a caller and a CFile, in one direction per archive, and stores integers
 * with the lowest byte first. When loading, the unread bytes lie between m_begin and m_end; when
 * storing, the bytes from 0 to m_end wait for Flush. The typed operators go through ReadValue and
 * WriteValue to Read and Write, which throw if the direction is wrong.
 */
#include <classlib/CArchive.h>

#include <classlib/CFile.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

// A size below 128, zero and negative included, becomes 128.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*)
    : m_pFile(pFile), m_nMode(nMode), m_buffer(static_cast<size_t>(std::max(nBufSize, 128))) {}

CArchive::~CArchive() {
    if (m_closed || !m_pFile)
        return;
    if (IsStoring() && !(m_nMode & bNoFlushOnDelete)) {
        // An exception must not leave a destructor, so a failed last write goes unreported here;
        // call Close first to hear of it.
        try {
            Flush();
        } catch (CException* e) {
            e->Delete();
        }
    }
}

void CArchive::FillBuffer() {
    // Moves unread bytes to the front to make room behind them. With nothing unread this just
    // resets both positions; otherwise a used-up buffer would leave no room, and Read would take
    // that for the end of the file.
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    m_end += m_pFile->Read(m_buffer.data() + m_end, static_cast<UINT>(m_buffer.size() - m_end));
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly, m_pFile ? m_pFile->GetFilePath() : CString());
    auto* out = static_cast<BYTE*>(lpBuf);
    UINT total = 0;
    while (total < nMax) {
        if (m_begin == m_end) {
            FillBuffer();
            // Still empty after a refill means end of file; the caller gets a short count, not an
            // exception.
            if (m_begin == m_end)
                break;
        }
        size_t count = std::min<size_t>(nMax - total, m_end - m_begin);
        std::memcpy(out + total, m_buffer.data() + m_begin, count);
        m_begin += count;
        total += static_cast<UINT>(count);
    }
    return total;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    if (IsLoading())
        AfxThrowArchiveException(CArchiveException::readOnly, m_pFile ? m_pFile->GetFilePath() : CString());
    const auto* in = static_cast<const BYTE*>(lpBuf);
    while (nMax > 0) {
        // With a 128-byte buffer, a write of 300 bytes goes out as 128 and 128, and the last 44
        // stay buffered.
        if (m_end == m_buffer.size())
            Flush();
        size_t count = std::min<size_t>(nMax, m_buffer.size() - m_end);
        std::memcpy(m_buffer.data() + m_end, in, count);
        m_end += count;
        in += count;
        nMax -= static_cast<UINT>(count);
    }
}

void CArchive::Flush() {
    if (IsStoring() && m_end > 0) {
        // Emptied before the write, so if Write throws, the destructor does not send the same
        // bytes again.
        size_t count = std::exchange(m_end, 0);
        m_pFile->Write(m_buffer.data(), static_cast<UINT>(count));
    }
}

void CArchive::Close() {
    Flush();
    m_closed = true;
}

// Drops what is still buffered, since the destructor skips its flush once m_closed is set.
void CArchive::Abort() {
    m_closed = true;
}

// Builds the value from the last byte down: 34 12 in the file gives 0x12, then 0x1234. A partial
// value throws endOfFile.
template <class T> T CArchive::ReadValue() {
    BYTE bytes[sizeof(T)];
    if (Read(bytes, sizeof(T)) != sizeof(T))
        AfxThrowArchiveException(CArchiveException::endOfFile, m_pFile->GetFilePath());
    std::make_unsigned_t<T> value = 0;
    for (size_t i = sizeof(T); i-- > 0;)
        value = static_cast<std::make_unsigned_t<T>>((value << 8) | bytes[i]);
    return static_cast<T>(value);
}

// Shifting an unsigned copy makes the bytes independent of the host's byte order; -2 as an int is
// written FE FF FF FF.
template <class T> void CArchive::WriteValue(T value) {
    BYTE bytes[sizeof(T)];
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<BYTE>(bits >> (8 * i));
    Write(bytes, sizeof(T));
}

CArchive& CArchive::operator>>(BYTE& value) {
    value = ReadValue<BYTE>();
    return *this;
}
CArchive& CArchive::operator>>(WORD& value) {
    value = ReadValue<WORD>();
    return *this;
}
CArchive& CArchive::operator>>(DWORD& value) {
    value = ReadValue<DWORD>();
    return *this;
}
CArchive& CArchive::operator>>(int& value) {
    value = ReadValue<int>();
    return *this;
}
CArchive& CArchive::operator<<(BYTE value) {
    WriteValue(value);
    return *this;
}
CArchive& CArchive::operator<<(WORD value) {
    WriteValue(value);
    return *this;
}
CArchive& CArchive::operator<<(DWORD value) {
    WriteValue(value);
    return *this;
}
CArchive& CArchive::operator<<(int value) {
    WriteValue(value);
    return *this;
}
