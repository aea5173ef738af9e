// An open file with MFC's open modes and errors. Sharing is enforced with advisory locks, which
// other CFile objects (in this or another process) respect: an exclusive open fails while any
// other CFile holds the file, and a shared open fails while an exclusive one does.
#pragma once

#include <classlib/CFileException.h>
#include <classlib/CObject.h>
#include <classlib/CString.h>

using ULONGLONG = std::uint64_t;
using LONGLONG = std::int64_t;

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)

public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Opens or throws a CFileException.
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE with the reason in *pError (when given) instead of throwing.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();

    virtual ULONGLONG GetLength() const;
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    // Bytes read, 0 at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    // Writes all or throws (diskFull when the disk fills).
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void Flush();

    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;

    static constexpr int hFileNull = -1;
    int m_hFile = hFileNull;

protected:
    [[noreturn]] void ThrowErrno(int error) const;

    CString m_strFileName;
};
