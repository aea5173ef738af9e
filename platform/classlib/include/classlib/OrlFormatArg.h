// One argument of the library's printf-style formatting, captured with its kind so that a
// conversion can check what it was given instead of reading the wrong type from a va_list.
#pragma once

#include <classlib/WinTypes.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// Captures one formatting argument by implicit conversion: overload resolution picks a
// constructor, which tags the value with its kind and stores it in the matching member for the
// accessors to read back. Text from character pointers and standard strings is held as a view, not
// a copy, so the argument must not outlive its string.
class CString;

class OrlFormatArg {
public:
    enum class Kind { Signed, Unsigned, Float, Text16, Text8, Pointer };

    template <class T>
    requires std::is_integral_v<T> && std::is_signed_v<T> OrlFormatArg(T value)
        : m_kind(Kind::Signed), m_signed(value) {}
    template <class T>
    requires std::is_integral_v<T> && std::is_unsigned_v<T> &&(!std::is_same_v<T, bool>)OrlFormatArg(T value)
        : m_kind(Kind::Unsigned), m_unsigned(value) {}
    // Captures true as signed 1, although the language counts bool among the unsigned integral
    // types.
    OrlFormatArg(bool value) : m_kind(Kind::Signed), m_signed(value ? 1 : 0) {}
    // Unwraps to the underlying type and delegates, so an enum over unsigned char holding 3
    // becomes Unsigned 3.
    template <class T>
    requires std::is_enum_v<T> OrlFormatArg(T value)
        : OrlFormatArg(static_cast<std::underlying_type_t<T>>(value)) {}
    OrlFormatArg(double value) : m_kind(Kind::Float), m_float(value) {}
    OrlFormatArg(float value) : m_kind(Kind::Float), m_float(value) {}
    // Null is replaced here because a string view must not be built from a null pointer.
    OrlFormatArg(const char16_t* text) : m_kind(Kind::Text16), m_text16(text ? text : u"(null)") {}
    OrlFormatArg(char16_t* text) : OrlFormatArg(static_cast<const char16_t*>(text)) {}
    OrlFormatArg(const char* text) : m_kind(Kind::Text8), m_text8(text ? text : "(null)") {}
    OrlFormatArg(char* text) : OrlFormatArg(static_cast<const char*>(text)) {}
    OrlFormatArg(const std::string& text) : m_kind(Kind::Text8), m_text8(text) {}
    OrlFormatArg(const std::u16string& text) : m_kind(Kind::Text16), m_text16(text) {}
    OrlFormatArg(const CString& text);
    OrlFormatArg(const void* pointer) : m_kind(Kind::Pointer), m_pointer(pointer) {}

    Kind kind() const { return m_kind; }
    std::int64_t asSigned() const;
    std::uint64_t asUnsigned() const;
    double asFloat() const;
    std::u16string asText() const;
    // Null means either another kind or a captured null pointer; kind() tells them apart.
    const void* asPointer() const { return m_kind == Kind::Pointer ? m_pointer : nullptr; }

private:
    // Names the value member that counts; the others keep their defaults.
    Kind m_kind;
    std::int64_t m_signed = 0;
    std::uint64_t m_unsigned = 0;
    double m_float = 0;
    std::u16string_view m_text16;
    std::string_view m_text8;
    const void* m_pointer = nullptr;
};
