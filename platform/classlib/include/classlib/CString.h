// The library's string: UTF-16 code units, as the system's code expects of every text it handles.
// Text becomes UTF-8 only where it meets the OS (file names, Qt, the terminal).
#pragma once

#include <classlib/OrlFormatArg.h>
#include <classlib/WinTypes.h>

#include <initializer_list>
#include <string>
#include <string_view>

class QString;

class CString {
public:
    CString() = default;
    CString(LPCWSTR text);
    CString(LPCWSTR text, int length);
    CString(WCHAR ch, int repeat = 1);
    CString(std::u16string_view text);
    explicit CString(LPCSTR utf8);
    explicit CString(const QString& text);

    static CString FromUtf8(std::string_view utf8);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    LPCWSTR GetString() const { return m_text.c_str(); }
    operator LPCWSTR() const { return m_text.c_str(); }
    const std::u16string& Str() const { return m_text; }

    WCHAR GetAt(int index) const;
    void SetAt(int index, WCHAR ch);
    WCHAR operator[](int index) const { return GetAt(index); }

    std::string ToUtf8() const;
    QString ToQString() const;

    CString& operator=(LPCWSTR text);
    CString& operator+=(const CString& text);
    CString& operator+=(LPCWSTR text);
    CString& operator+=(WCHAR ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCWSTR b);
    friend CString operator+(LPCWSTR a, const CString& b);
    friend CString operator+(const CString& a, WCHAR b);

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, LPCWSTR b) { return a.m_text == (b ? b : u""); }
    friend auto operator<=>(const CString& a, const CString& b) { return a.m_text <=> b.m_text; }

    // -1, 0 or 1, by code unit.
    int Compare(LPCWSTR other) const;
    // Case-insensitive as the OS's own comparison: by Unicode case folding.
    int CompareNoCase(LPCWSTR other) const;

    int Find(WCHAR ch, int start = 0) const;
    int Find(LPCWSTR sub, int start = 0) const;
    int ReverseFind(WCHAR ch) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;

    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    int Replace(LPCWSTR oldText, LPCWSTR newText);
    int Replace(WCHAR oldCh, WCHAR newCh);

    // printf-style formatting on UTF-16: %s takes any string (CString, u"" or UTF-8 char*),
    // numbers must match their conversion's kind. A mismatch formats as empty, never as garbage.
    template <class... Args> void Format(LPCWSTR format, const Args&... args) {
        FormatArgs(format, {OrlFormatArg(args)...});
    }
    template <class... Args> void AppendFormat(LPCWSTR format, const Args&... args) {
        AppendFormatArgs(format, {OrlFormatArg(args)...});
    }
    // Format whose pattern is a string resource of the current module.
    template <class... Args> BOOL Format(UINT formatId, const Args&... args) {
        CString pattern;
        if (!pattern.LoadString(formatId))
            return FALSE;
        FormatArgs(pattern, {OrlFormatArg(args)...});
        return TRUE;
    }
    void FormatArgs(LPCWSTR format, std::initializer_list<OrlFormatArg> args);
    void AppendFormatArgs(LPCWSTR format, std::initializer_list<OrlFormatArg> args);

    // Direct access for OS-style calls that fill a buffer; ReleaseBuffer(-1) takes the length from
    // the first zero.
    LPWSTR GetBuffer(int minLength);
    LPWSTR GetBuffer() { return GetBuffer(0); }
    LPWSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // From the string table of the current module (or the resource chain); FALSE when absent.
    BOOL LoadString(UINT id);

private:
    std::u16string m_text;
};
