#include "SaneDevice.h"

#include "SaneRuntime.h"

#include <cmath>
#include <cstring>

namespace twscan {

double wordToNumber(SANE_Value_Type type, SANE_Word w) {
    return type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : static_cast<double>(w);
}

SANE_Word numberToWord(SANE_Value_Type type, double value) {
    return type == SANE_TYPE_FIXED ? SANE_FIX(value) : static_cast<SANE_Word>(std::lround(value));
}

bool SaneOption::numeric() const {
    const auto t = descriptor->type;
    return (t == SANE_TYPE_INT || t == SANE_TYPE_FIXED) && descriptor->size == sizeof(SANE_Word);
}

std::vector<std::string> SaneOption::stringChoices() const {
    std::vector<std::string> choices;
    if (descriptor->constraint_type == SANE_CONSTRAINT_STRING_LIST)
        for (const SANE_String_Const* s = descriptor->constraint.string_list; s && *s; ++s)
            choices.emplace_back(*s);
    return choices;
}

std::vector<double> SaneOption::numberChoices() const {
    std::vector<double> choices;
    if (numeric() && descriptor->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word* list = descriptor->constraint.word_list;
        for (SANE_Word i = 1; i <= list[0]; ++i)
            choices.push_back(wordToNumber(descriptor->type, list[i]));
    }
    return choices;
}

std::optional<std::pair<double, double>> SaneOption::numberRange() const {
    if (!numeric() || descriptor->constraint_type != SANE_CONSTRAINT_RANGE)
        return std::nullopt;
    const SANE_Range* r = descriptor->constraint.range;
    return std::pair{wordToNumber(descriptor->type, r->min), wordToNumber(descriptor->type, r->max)};
}

std::unique_ptr<SaneDevice> SaneDevice::open(const std::string& name, SANE_Status& status) {
    auto& runtime = SaneRuntime::instance();
    if (!runtime.ready()) {
        status = SANE_STATUS_INVAL;
        return nullptr;
    }
    std::lock_guard lock(runtime.catalogMutex());
    SANE_Handle handle = nullptr;
    status = sane_open(name.c_str(), &handle);
    if (status != SANE_STATUS_GOOD || !handle) {
        if (status == SANE_STATUS_GOOD)
            status = SANE_STATUS_INVAL;
        return nullptr;
    }
    return std::unique_ptr<SaneDevice>(new SaneDevice(name, handle));
}

SaneDevice::~SaneDevice() {
    std::lock_guard lock(SaneRuntime::instance().catalogMutex());
    sane_cancel(m_handle);
    sane_close(m_handle);
}

std::vector<SaneOption> SaneDevice::options() const {
    std::vector<SaneOption> result;
    SANE_Int count = 0;
    if (sane_control_option(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return result;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(m_handle, i);
        if (d && d->name)
            result.push_back({i, d});
    }
    return result;
}

std::optional<SaneOption> SaneDevice::option(std::string_view name) const {
    // Descriptors may change whenever an option is set, so they are looked up afresh every time.
    for (const SaneOption& o : options())
        if (name == o.descriptor->name)
            return o;
    return std::nullopt;
}

std::optional<double> SaneDevice::number(std::string_view name) const {
    auto o = option(name);
    if (!o || !o->active() || !o->numeric())
        return std::nullopt;
    SANE_Word w = 0;
    if (sane_control_option(m_handle, o->index, SANE_ACTION_GET_VALUE, &w, nullptr) != SANE_STATUS_GOOD)
        return std::nullopt;
    return wordToNumber(o->descriptor->type, w);
}

std::optional<std::string> SaneDevice::text(std::string_view name) const {
    auto o = option(name);
    if (!o || !o->active() || o->descriptor->type != SANE_TYPE_STRING || o->descriptor->size <= 0)
        return std::nullopt;
    std::string value(static_cast<size_t>(o->descriptor->size), '\0');
    if (sane_control_option(m_handle, o->index, SANE_ACTION_GET_VALUE, value.data(), nullptr) !=
        SANE_STATUS_GOOD)
        return std::nullopt;
    value.resize(strnlen(value.data(), value.size()));
    return value;
}

bool SaneDevice::setWord(std::string_view name, SANE_Word value) {
    auto o = option(name);
    if (!o || !o->settable() || o->descriptor->size != sizeof(SANE_Word))
        return false;
    return sane_control_option(m_handle, o->index, SANE_ACTION_SET_VALUE, &value, nullptr) ==
           SANE_STATUS_GOOD;
}

bool SaneDevice::setNumber(std::string_view name, double value) {
    auto o = option(name);
    if (!o || !o->numeric())
        return false;
    return setWord(name, numberToWord(o->descriptor->type, value));
}

bool SaneDevice::setBool(std::string_view name, bool value) {
    auto o = option(name);
    if (!o || o->descriptor->type != SANE_TYPE_BOOL)
        return false;
    return setWord(name, value ? SANE_TRUE : SANE_FALSE);
}

bool SaneDevice::setText(std::string_view name, const std::string& value) {
    auto o = option(name);
    if (!o || !o->settable() || o->descriptor->type != SANE_TYPE_STRING || o->descriptor->size <= 0)
        return false;
    // The backend reads a buffer of the option's full size.
    std::string buffer(static_cast<size_t>(o->descriptor->size), '\0');
    if (value.size() >= buffer.size())
        return false;
    std::memcpy(buffer.data(), value.data(), value.size());
    return sane_control_option(m_handle, o->index, SANE_ACTION_SET_VALUE, buffer.data(), nullptr) ==
           SANE_STATUS_GOOD;
}

SANE_Status SaneDevice::value(SANE_Int index, void* data) const {
    return sane_control_option(m_handle, index, SANE_ACTION_GET_VALUE, data, nullptr);
}

SANE_Status SaneDevice::setValue(SANE_Int index, void* data, SANE_Int* info) {
    return sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, data, info);
}

SANE_Status SaneDevice::press(SANE_Int index, SANE_Int* info) {
    return sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, nullptr, info);
}

} // namespace twscan
