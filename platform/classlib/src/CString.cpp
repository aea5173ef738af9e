/*
 * Holds UTF-16 text in a std::u16string behind an interface of int lengths and indexes, and
 * converts it to and from UTF-8 and QString. Null text is mostly treated as empty, and positions
 * out of range are clamped, ignored or answered with 0 or -1. Formatting goes through a Formatter,
 * which walks the format once and takes typed arguments in order, so a number conversion whose
 * argument has the wrong kind prints nothing. GetBuffer and ReleaseBuffer form a pair around
 * direct writes to the storage, and LoadString copies from the module resources.
 */
#include <classlib/CString.h>

#include <classlib/AFX_MODULE_STATE.h>

#include <QString>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Building a view from a null pointer is undefined, so null becomes an empty view here and the
// callers needn't check.
std::u16string_view viewOf(LPCWSTR text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

// The standard and Qt comparisons promise only the sign of their result; this makes it exactly -1,
// 0 or 1.
int sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// The range takes in tab, line feed, vertical tab, form feed and carriage return. Other Unicode
// spaces, such as U+00A0, don't count, so trimming leaves them.
bool isSpace(char16_t ch) {
    return ch == u' ' || (ch >= u'\t' && ch <= u'\r');
}

// One conversion of a format string: flags, width, precision and the conversion letter.
struct Conversion {
    std::string flags;
    int width = -1;
    // -1 means that no precision was given, which differs from 0: "%.0s" prints no text, "%s"
    // prints all of it.
    int precision = -1;
    // Stays 0 when the format ends before a conversion letter, as in "%5"; run then prints nothing
    // for it.
    char16_t type = 0;
};

// Holds a view of the format and pointers into the argument list, so it must not outlive the call
// that supplies them. An instance is good for one run, as m_pos and m_next only move forward.
class Formatter {
public:
    Formatter(std::u16string_view format, std::initializer_list<OrlFormatArg> args)
        : m_format(format), m_next(args.begin()), m_end(args.end()) {}

    std::u16string run() {
        while (m_pos < m_format.size()) {
            char16_t ch = m_format[m_pos++];
            if (ch != u'%') {
                m_out += ch;
                continue;
            }
            // "%%" prints one percent sign and takes no argument.
            if (m_pos < m_format.size() && m_format[m_pos] == u'%') {
                m_out += u'%';
                ++m_pos;
                continue;
            }
            Conversion conversion = parse();
            if (conversion.type)
                convert(conversion);
        }
        return m_out;
    }

private:
    // Null once the arguments have run out; a conversion then prints nothing, and a * counts as 0.
    const OrlFormatArg* take() { return m_next != m_end ? m_next++ : nullptr; }

    // The cap at each step keeps a long run of digits from overflowing int, as the largest value
    // before capping is 1048576 * 10 + 9. No digits at all give 0, so "%.f" has precision 0.
    int number() {
        int value = 0;
        while (m_pos < m_format.size() && m_format[m_pos] >= u'0' && m_format[m_pos] <= u'9')
            value = std::min(value * 10 + (m_format[m_pos++] - u'0'), 1 << 20);
        return value;
    }

    // A * takes its number from the argument list ahead of the value to convert: "%*d" with 5 and
    // 42 prints 42 in a width of 5.
    int starOrNumber() {
        if (m_pos < m_format.size() && m_format[m_pos] == u'*') {
            ++m_pos;
            const OrlFormatArg* arg = take();
            return arg ? static_cast<int>(arg->asSigned()) : 0;
        }
        return number();
    }

    Conversion parse() {
        Conversion c;
        while (m_pos < m_format.size() &&
               std::u16string_view(u"-+ #0").find(m_format[m_pos]) != std::u16string_view::npos)
            c.flags += static_cast<char>(m_format[m_pos++]);
        c.width = starOrNumber();
        // Only a * can bring in a negative width, because a minus sign in the format has been read
        // as a flag. It asks for left alignment, so -5 becomes width 5 with the '-' flag.
        if (c.width < 0) {
            c.flags += '-';
            c.width = -c.width;
        }
        if (m_pos < m_format.size() && m_format[m_pos] == u'.') {
            ++m_pos;
            c.precision = std::max(starOrNumber(), 0);
        }
        skipLengthModifier();
        if (m_pos < m_format.size())
            c.type = m_format[m_pos++];
        return c;
    }

    void skipLengthModifier() {
        // The first match wins, so longer modifiers stand before their own prefixes. With "h"
        // ahead of "hh", "%hhd" would leave an h to be taken for the conversion letter. The
        // modifier is skipped without effect, since the argument carries its own kind.
        static constexpr std::u16string_view modifiers[] = {u"I64", u"I32", u"hh", u"ll", u"h", u"l",
                                                            u"L",   u"I",   u"z",  u"j",  u"t", u"w"};
        for (auto modifier : modifiers) {
            if (m_format.substr(m_pos, modifier.size()) == modifier) {
                m_pos += modifier.size();
                return;
            }
        }
    }

    void convert(const Conversion& c) {
        // Taken before the letter is looked at, so a conversion that prints nothing still uses up
        // its argument and the following ones stay in line.
        const OrlFormatArg* arg = take();
        switch (c.type) {
        case u'd':
        case u'i':
            // snprintf relies on the spec matching the type passed, hence the cast to long long
            // together with "lld".
            if (isInteger(arg))
                emitNumber(c, "lld", static_cast<long long>(arg->asSigned()));
            break;
        case u'u':
        case u'x':
        case u'X':
        case u'o':
            if (isInteger(arg))
                emitNumber(c, std::string("ll") + static_cast<char>(c.type),
                           static_cast<unsigned long long>(arg->asUnsigned()));
            break;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            // An integer argument isn't converted to floating point here; it prints nothing.
            if (arg && arg->kind() == OrlFormatArg::Kind::Float)
                emitNumber(c, std::string(1, static_cast<char>(c.type)), arg->asFloat());
            break;
        case u'c':
        case u'C':
            if (isInteger(arg))
                pad(c, std::u16string(1, static_cast<char16_t>(arg->asUnsigned())));
            break;
        case u's':
        case u'S':
            if (arg) {
                std::u16string text = arg->asText();
                // Precision cuts the text, counted in UTF-16 units: "%.3s" with "abcdef" prints
                // "abc".
                if (c.precision >= 0 && static_cast<size_t>(c.precision) < text.size())
                    text.resize(c.precision);
                pad(c, text);
            }
            break;
        case u'p':
            // Printed as an upper-case hexadecimal number, because the output of the C library's
            // own %p differs between platforms.
            if (arg)
                emitNumber(
                    c, "llX",
                    static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(arg->asPointer())));
            break;
        default:
            break;
        }
    }

    static bool isInteger(const OrlFormatArg* arg) {
        return arg &&
               (arg->kind() == OrlFormatArg::Kind::Signed || arg->kind() == OrlFormatArg::Kind::Unsigned);
    }

    // Puts the parsed parts back into a narrow spec and leaves the work to snprintf: "%-8.3d"
    // becomes "%-8.3lld". The first call only measures the length. The second writes into a buffer
    // with one more byte for the terminating zero, which the resize then cuts off.
    template <class T> void emitNumber(const Conversion& c, const std::string& conversion, T value) {
        std::string spec = "%" + c.flags;
        if (c.width > 0)
            spec += std::to_string(c.width);
        if (c.precision >= 0)
            spec += "." + std::to_string(c.precision);
        spec += conversion;
        int size = std::snprintf(nullptr, 0, spec.c_str(), value);
        if (size <= 0)
            return;
        std::string text(static_cast<size_t>(size) + 1, '\0');
        std::snprintf(text.data(), text.size(), spec.c_str(), value);
        text.resize(static_cast<size_t>(size));
        m_out.append(text.begin(), text.end());
    }

    // Text is aligned right unless '-' is given, and '-' wins over '0'. With "ab", "%05s" prints
    // "000ab" and "%-05s" prints "ab" and three spaces.
    void pad(const Conversion& c, const std::u16string& text) {
        size_t fill = c.width > 0 && static_cast<size_t>(c.width) > text.size() ? c.width - text.size() : 0;
        bool left = c.flags.find('-') != std::string::npos;
        if (!left)
            m_out.append(fill, c.flags.find('0') != std::string::npos ? u'0' : u' ');
        m_out += text;
        if (left)
            m_out.append(fill, u' ');
    }

    std::u16string_view m_format;
    size_t m_pos = 0;
    const OrlFormatArg* m_next;
    const OrlFormatArg* m_end;
    std::u16string m_out;
};

} // namespace

CString::CString(LPCWSTR text) : m_text(viewOf(text)) {}

// Copies exactly length units, zeros included, so the caller must supply that many. Null text or a
// length below 1 gives an empty string.
CString::CString(LPCWSTR text, int length) {
    if (text && length > 0)
        m_text.assign(text, static_cast<size_t>(length));
}

// A negative repeat gives an empty string; cast to size_t without the max, it would ask for a huge
// one.
CString::CString(WCHAR ch, int repeat) : m_text(static_cast<size_t>(std::max(repeat, 0)), ch) {}

CString::CString(std::u16string_view text) : m_text(text) {}

CString::CString(LPCSTR utf8) : CString(FromUtf8(utf8 ? std::string_view(utf8) : std::string_view())) {}

// The size is passed along so that zeros inside the text survive.
CString::CString(const QString& text)
    : m_text(reinterpret_cast<const char16_t*>(text.utf16()), text.size()) {}

CString CString::FromUtf8(std::string_view utf8) {
    return CString(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

WCHAR CString::GetAt(int index) const {
    // The index just past the end answers 0 like any other outside the text, so a loop may run
    // until it reads 0.
    return index >= 0 && index < GetLength() ? m_text[static_cast<size_t>(index)] : 0;
}

void CString::SetAt(int index, WCHAR ch) {
    if (index >= 0 && index < GetLength())
        m_text[static_cast<size_t>(index)] = ch;
}

std::string CString::ToUtf8() const {
    return ToQString().toStdString();
}

// Unit for unit: a decoder would drop a leading U+FEFF and swap the bytes after a leading U+FFFE.
QString CString::ToQString() const {
    return QString(reinterpret_cast<const QChar*>(m_text.data()), static_cast<qsizetype>(m_text.size()));
}

CString& CString::operator=(LPCWSTR text) {
    m_text = viewOf(text);
    return *this;
}

CString& CString::operator+=(const CString& text) {
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(LPCWSTR text) {
    m_text += viewOf(text);
    return *this;
}

CString& CString::operator+=(WCHAR ch) {
    m_text += ch;
    return *this;
}

CString operator+(const CString& a, const CString& b) {
    return CString(a.m_text + b.m_text);
}
CString operator+(const CString& a, LPCWSTR b) {
    return CString(a.m_text + std::u16string(viewOf(b)));
}
CString operator+(LPCWSTR a, const CString& b) {
    return CString(std::u16string(viewOf(a)) + b.m_text);
}
CString operator+(const CString& a, WCHAR b) {
    return CString(a.m_text + b);
}

// Compares by UTF-16 unit and not by language rules, so "B" comes before "a".
int CString::Compare(LPCWSTR other) const {
    return sign(std::u16string_view(m_text).compare(viewOf(other)));
}

int CString::CompareNoCase(LPCWSTR other) const {
    return sign(ToQString().compare(CString(other).ToQString(), Qt::CaseInsensitive));
}

int CString::Find(WCHAR ch, int start) const {
    if (start < 0 || start >= GetLength())
        return -1;
    size_t at = m_text.find(ch, static_cast<size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCWSTR sub, int start) const {
    // Unlike the search for one character, start may equal the length, where an empty sub still
    // matches: in "abc" from 3 the answer is 3.
    if (start < 0 || start > GetLength() || !sub)
        return -1;
    size_t at = m_text.find(viewOf(sub), static_cast<size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(WCHAR ch) const {
    size_t at = m_text.rfind(ch);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    // First is clamped before count, because the limit for count depends on it. For "hello",
    // Mid(3, 10) ends up with first 3 and count 2 and returns "lo".
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const {
    return Mid(0, count);
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

CString& CString::Trim() {
    return TrimRight().TrimLeft();
}

CString& CString::TrimLeft() {
    auto first = std::find_if_not(m_text.begin(), m_text.end(), isSpace);
    m_text.erase(m_text.begin(), first);
    return *this;
}

CString& CString::TrimRight() {
    while (!m_text.empty() && isSpace(m_text.back()))
        m_text.pop_back();
    return *this;
}

int CString::Replace(LPCWSTR oldText, LPCWSTR newText) {
    std::u16string_view from = viewOf(oldText);
    std::u16string_view to = viewOf(newText);
    // An empty search text matches at every position, and the loop below would never end.
    if (from.empty())
        return 0;
    int count = 0;
    // The search goes on behind the inserted text, so that isn't replaced again: "a" to "aa" turns
    // "aba" into "aabaa" and counts 2.
    for (size_t at = m_text.find(from); at != std::u16string::npos; at = m_text.find(from, at + to.size())) {
        m_text.replace(at, from.size(), to);
        ++count;
    }
    return count;
}

int CString::Replace(WCHAR oldCh, WCHAR newCh) {
    int count = 0;
    for (auto& ch : m_text) {
        if (ch == oldCh) {
            ch = newCh;
            ++count;
        }
    }
    return count;
}

void CString::FormatArgs(LPCWSTR format, std::initializer_list<OrlFormatArg> args) {
    // The formatter builds its result in a buffer of its own, so the format may point into this
    // string's text.
    m_text = Formatter(viewOf(format), args).run();
}

void CString::AppendFormatArgs(LPCWSTR format, std::initializer_list<OrlFormatArg> args) {
    m_text += Formatter(viewOf(format), args).run();
}

// Hands out the string's own storage, lengthened with zeros if needed. After writing, the caller
// has to call ReleaseBuffer, or the padding stays part of the text. The pointer holds only until
// the string changes.
LPWSTR CString::GetBuffer(int minLength) {
    if (minLength > GetLength())
        m_text.resize(static_cast<size_t>(minLength));
    return m_text.data();
}

LPWSTR CString::GetBufferSetLength(int length) {
    m_text.resize(static_cast<size_t>(std::max(length, 0)));
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength) {
    // A negative length means up to the first zero: "abc" written to a buffer of 260 leaves a
    // length of 3. A given length can shorten the text but not extend it.
    if (newLength < 0)
        newLength = static_cast<int>(std::u16string_view(m_text.c_str()).size());
    m_text.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

BOOL CString::LoadString(UINT id) {
    const CString* text = AfxFindResource(&OrlModuleResources::strings, id);
    // On failure the string keeps the text it had.
    if (!text)
        return FALSE;
    *this = *text;
    return TRUE;
}
