/*
 * Owns one SANE handle from sane_open to sane_close and sets the device's options by name or by
 * index. Opening and closing hold SaneRuntime's catalogue mutex, so neither overlaps a device
 * listing. setNumber and setBool check the option's type and then go through setWord, which checks
 * that it can be set and is one word long; setText does its own checks and builds its own buffer.
 */
#include "SaneDevice.h"

#include "SaneRuntime.h"

#include <cstring>

namespace twscan {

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
        // A good status without a handle becomes an error, so a null result never comes with
        // SANE_STATUS_GOOD.
        if (status == SANE_STATUS_GOOD)
            status = SANE_STATUS_INVAL;
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<SaneDevice>(new SaneDevice(name, handle));
}

SaneDevice::~SaneDevice() {
    std::lock_guard lock(SaneRuntime::instance().catalogMutex());
    // Cancelled first, so that a scan still under way is ended before its handle goes.
    sane_cancel(m_handle);
    sane_close(m_handle);
}

std::vector<SaneOption> SaneDevice::options() const {
    std::vector<SaneOption> result;
    SANE_Int count = 0;
    // Option 0 holds the number of options including itself, so a count of 5 means that 1 to 4 are
    // looked at.
    if (sane_control_option(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return result;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(m_handle, i);
        // Nameless options are left out, so a position in the result can differ from the SANE
        // index; the index is stored for that reason.
        if (d && d->name)
            result.push_back({i, d});
    }
    return result;
}

bool SaneDevice::setWord(std::string_view name, SANE_Word value) {
    auto o = option(name);
    // The backend reads as many bytes as the option's size, so an array of words must be refused:
    // only one word is passed.
    if (!o || !o->settable() || o->descriptor->size != sizeof(SANE_Word))
        return false;
    // No info is asked for, so a value that the backend rounds still counts as set.
    return sane_control_option(m_handle, o->index, SANE_ACTION_SET_VALUE, &value, nullptr) ==
           SANE_STATUS_GOOD;
}

bool SaneDevice::setNumber(std::string_view name, double value) {
    auto o = option(name);
    if (!o || !o->numeric())
        return false;
    // Fixed-point options take 1.5 as 98304, which is 1.5 times 65536.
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
    // An equal length is refused too, since the terminator needs a byte: a size of 8 takes up to 7
    // characters.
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
    // A button carries no value, hence the null data.
    return sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, nullptr, info);
}

} // namespace twscan
