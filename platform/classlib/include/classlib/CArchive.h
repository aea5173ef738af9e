// Sequential, buffered reading or writing of binary values (little-endian) through a CFile.
// A value that reaches past the end of the data raises CArchiveException::endOfFile.
#pragma once

#include <classlib/CArchiveException.h>
#include <classlib/WinTypes.h>

#include <vector>

class CFile;

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Flushes a storing archive unless told not to; errors then are dropped, as a destructor must.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return !IsLoading(); }
    CFile* GetFile() const { return m_pFile; }

    // Up to nMax bytes; fewer only at the end of the data.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    void Flush();
    void Close();
    void Abort();

    CArchive& operator>>(BYTE& value);
    CArchive& operator>>(WORD& value);
    CArchive& operator>>(DWORD& value);
    CArchive& operator>>(int& value);
    CArchive& operator<<(BYTE value);
    CArchive& operator<<(WORD value);
    CArchive& operator<<(DWORD value);
    CArchive& operator<<(int value);

    CFile* m_pFile;

private:
    template <class T> T ReadValue();
    template <class T> void WriteValue(T value);
    void FillBuffer();

    UINT m_nMode;
    std::vector<BYTE> m_buffer;
    size_t m_begin = 0;
    size_t m_end = 0;
    bool m_closed = false;
};
