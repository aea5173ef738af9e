/*
 * Reads a file made of a 16-bit mark, a 32-bit kind, a 32-bit count, that many 32-bit integers and
 * then UTF-16 text. Load checks the header in file order and returns 0 at the first mismatch,
 * before any member is changed.
 */
#include "CIndexedText.h"

#include <classlib/CArchive.h>
#include <classlib/CException.h>
#include <classlib/CFile.h>
#include <classlib/CWinApp.h>

#include <vector>

namespace {
constexpr WORD kByteOrderMark = 0xFEFF;
constexpr DWORD kKindMark = 0x00110011;
constexpr int kMaxEntries = 2000;
constexpr ULONGLONG kMaxFileLength = 31457280;
constexpr UINT kArchiveBuffer = 4096;
constexpr UINT kMessageUnits = 100;

void ShowReadError(CException* pError) {
    WCHAR message[kMessageUnits] = {};
    pError->GetErrorMessage(message, kMessageUnits);
    AfxMessageBox(message, MB_OK);
}
} // namespace

CIndexedText::CIndexedText() : m_nCount(0) {}

CIndexedText::~CIndexedText() = default;

int CIndexedText::Load(LPCWSTR path) {
    // Opened outside the try block, so a failed open reaches the caller, while a failed read below
    // is shown here.
    CFile file(path, CFile::modeRead | CFile::shareExclusive);
    const ULONGLONG length = file.GetLength();
    CArchive archive(&file, CArchive::load, kArchiveBuffer);
    try {
        WORD mark = 0;
        archive >> mark;
        if (mark != kByteOrderMark)
            return 0;
        DWORD kind = 0;
        archive >> kind;
        if (kind != kKindMark)
            return 0;
        LONG count = 0;
        archive >> count;
        // Checked before the count sizes an allocation: 2000 entries pass, 2001 or a negative
        // count do not.
        if (count < 0 || count > kMaxEntries || length > kMaxFileLength)
            return 0;
        m_nCount = count;
        m_pEntries = std::make_unique<int[]>(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            LONG entry = 0;
            archive >> entry;
            m_pEntries[i] = entry;
        }
        // Zeroed and one unit longer than the file: the text ends at its first zero unit, and an odd
        // last byte becomes a unit with a zero high byte.
        std::vector<WCHAR> text(static_cast<size_t>(length / 2) + 1, 0);
        // Asks for the whole file length although the header and table are already consumed; the
        // read ends at the end of the file.
        archive.Read(text.data(), static_cast<UINT>(length));
        m_strText = text.data();
        archive.Close();
        file.Close();
    } catch (CException* pError) {
        ShowReadError(pError);
        pError->Delete();
    }
    return 1;
}
