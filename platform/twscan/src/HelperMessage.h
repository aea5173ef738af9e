// One message between the scanning library and its helper process: a kind, then numbers and texts
// in the order both sides agree on. Reading past the end fails rather than inventing values.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace twscan {

// What the library asks of its helper.
enum class HelperRequest : std::uint8_t {
    Open = 1, // open the chosen device with the stored settings
    Start,    // start the next page: is there paper?
    Scan,     // read a page into the file passed along (starting it unless `started`)
    Cancel,   // end the page being read, or the preview
    // The dialogs'.
    ListDevices,  // SANE's devices, local ones only or all
    OpenSettings, // open the chosen device for the settings dialog, the stored settings applied
    Apply,        // set the four common settings that are present
    SetOption,    // set one option by its index to the bytes passed, or press it (no bytes)
    Preview,      // a preview of the whole bed into the file passed along
};

// What the helper answers.
enum class HelperReply : std::uint8_t {
    Opened = 1,
    OpenFailed,
    Started,  // a page was started, or why not
    Progress, // the device sent data: a slow device is not a hung one
    Done,     // the page is written to its file, or why not
    Devices,  // the devices found
    SettingsOpened, // the device's name and its options (OptionState)
    Options,        // the options after a change
    OptionSet,      // SANE's status and its text, SANE_INFO_* flags, then the options
    PreviewDone,    // whether there is a preview, its kind, width and rows, then the options
};

class HelperMessage {
public:
    template <typename Kind> explicit HelperMessage(Kind kind) : m_bytes(1, static_cast<char>(kind)) {}
    static HelperMessage fromBytes(std::string bytes);

    std::uint8_t kind() const { return m_bytes.empty() ? 0 : static_cast<std::uint8_t>(m_bytes[0]); }
    template <typename Kind> bool is(Kind kind) const { return this->kind() == static_cast<std::uint8_t>(kind); }
    const std::string& bytes() const { return m_bytes; }

    HelperMessage& putInt(std::int64_t value);
    HelperMessage& putDouble(double value);
    HelperMessage& putText(const std::string& text);

    bool takeInt(std::int64_t& value);
    // A finite number: no NaN or infinity comes through.
    bool takeDouble(double& value);
    bool takeText(std::string& text);
    // An integer read into a narrower type, a bool (0 or 1) or an enum: one that does not fit the type
    // fails rather than wrapping.
    template <typename T> bool take(T& value) {
        std::int64_t v = 0;
        if (!takeInt(v) || !fits<T>(v))
            return false;
        value = static_cast<T>(v);
        return true;
    }
    // One of an enum's kinds, from its first (0) to `last`.
    template <typename Enum> bool takeKind(Enum& value, Enum last) {
        std::int64_t v = 0;
        if (!takeInt(v) || v < 0 || v > static_cast<std::int64_t>(last))
            return false;
        value = static_cast<Enum>(v);
        return true;
    }

private:
    template <typename T> static bool fits(std::int64_t v) {
        if constexpr (std::is_same_v<T, bool>)
            return v == 0 || v == 1;
        else if constexpr (std::is_enum_v<T>)
            return std::in_range<std::underlying_type_t<T>>(v);
        else
            return std::in_range<T>(v);
    }

    HelperMessage() = default;
    bool takeBytes(void* into, std::size_t count);

    std::string m_bytes;
    std::size_t m_read = 1;
};

} // namespace twscan
