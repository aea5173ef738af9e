/*
 * Reads a stored format argument back as the type a conversion asks for, going by the kind
 * recorded at construction.
 */
#include <classlib/CString.h>
#include <classlib/OrlFormatArg.h>

#include <QString>

OrlFormatArg::OrlFormatArg(const CString& text) : m_kind(Kind::Text16), m_text16(text.Str()) {}

std::int64_t OrlFormatArg::asSigned() const {
    return m_kind == Kind::Unsigned ? static_cast<std::int64_t>(m_unsigned) : m_signed;
}

std::uint64_t OrlFormatArg::asUnsigned() const {
    // The conversion keeps the 64-bit pattern: a signed -1 reads as 18446744073709551615.
    return m_kind == Kind::Signed ? static_cast<std::uint64_t>(m_signed) : m_unsigned;
}

double OrlFormatArg::asFloat() const {
    return m_float;
}

std::u16string OrlFormatArg::asText() const {
    if (m_kind == Kind::Text16)
        return std::u16string(m_text16);
    if (m_kind == Kind::Text8)
        return CString::FromUtf8(m_text8).Str();
    // An argument that is not text yields an empty string.
    return {};
}
