/*
 * Rebuilds a device's options from a HelperMessage and answers for them with the same options()
 * and value() calls as OptionReader. take() reads the option count, the entries and the page size
 * in that order. takeEntry() checks an entry's fields before link() points its SANE descriptor at
 * the entry's own storage. A field that fails makes take() return null, so no half-read state gets
 * out.
 */
#include "OptionState.h"

#include <cstring>

namespace twscan {

namespace {

constexpr std::int64_t kMaxOptions = 4096;
constexpr std::int64_t kMaxListEntries = 65536;

// What descriptor() returns for an index without an entry, so that its callers get no null
// pointer. An inactive group of size 0 has nothing to read or set.
const SANE_Option_Descriptor kAbsent{"", "", "", SANE_TYPE_GROUP, SANE_UNIT_NONE, 0, SANE_CAP_INACTIVE,
                                     SANE_CONSTRAINT_NONE, {nullptr}};

// Sizes that the controls and the readers of values rely on.
bool sizeFits(SANE_Value_Type type, std::int64_t size) {
    // Numbers must fill whole words: with SANE's four-byte word, 8 passes as two values and 6 is
    // refused.
    switch (type) {
    case SANE_TYPE_BOOL:
        return size == sizeof(SANE_Word);
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED:
        return size > 0 && size % sizeof(SANE_Word) == 0 && size <= (1 << 20);
    case SANE_TYPE_STRING:
        return size > 0 && size <= (1 << 20);
    case SANE_TYPE_BUTTON:
    case SANE_TYPE_GROUP:
        return size >= 0 && size <= (1 << 20);
    }
    return false;
}

} // namespace

// One option together with all that its descriptor points to. After link() an entry must neither
// move nor change its strings and lists, or those pointers dangle; m_entries holds entries by
// pointer, so it can grow without moving them.
struct OptionState::Entry {
    SANE_Option_Descriptor descriptor{};
    bool named = false;
    std::string name, title, desc;
    SANE_Range range{};
    std::vector<SANE_Word> words; // count first, as SANE's word lists
    std::vector<std::string> texts;
    std::vector<SANE_String_Const> textList; // into texts, ending in null
    std::optional<std::string> value;

    // Needs the descriptor's type and constraint_type set beforehand: they decide what is read
    // from the message.
    bool takeConstraint(HelperMessage& message);
    void link();
};

// Defined here because destroying the entries needs the complete Entry type.
OptionState::~OptionState() = default;

bool OptionState::Entry::takeConstraint(HelperMessage& message) {
    const SANE_Option_Descriptor& d = descriptor;
    std::int64_t count = 0;
    switch (d.constraint_type) {
    case SANE_CONSTRAINT_NONE:
        return true;
    case SANE_CONSTRAINT_RANGE:
        // A quant of 0 passes: in SANE it means a range without fixed steps.
        return d.type != SANE_TYPE_STRING && message.take(range.min) && message.take(range.max) &&
               message.take(range.quant) && range.min <= range.max && range.quant >= 0;
    case SANE_CONSTRAINT_WORD_LIST:
        if (d.type == SANE_TYPE_STRING || !message.takeInt(count) || count < 0 || count > kMaxListEntries)
            return false;
        // The values 75, 150 and 300 end up as 3, 75, 150, 300.
        words.assign(1, static_cast<SANE_Word>(count));
        for (std::int64_t i = 0; i < count; ++i)
            if (!message.take(words.emplace_back()))
                return false;
        return true;
    case SANE_CONSTRAINT_STRING_LIST:
        if (d.type != SANE_TYPE_STRING || !message.takeInt(count) || count < 0 || count > kMaxListEntries)
            return false;
        for (std::int64_t i = 0; i < count; ++i)
            if (!message.takeText(texts.emplace_back()))
                return false;
        return true;
    }
    return false;
}

// The descriptor points into the entry's own strings and lists.
void OptionState::Entry::link() {
    // An option without a name gets a null pointer rather than an empty string, and options()
    // leaves it out.
    descriptor.name = named ? name.c_str() : nullptr;
    descriptor.title = title.c_str();
    descriptor.desc = desc.c_str();
    switch (descriptor.constraint_type) {
    case SANE_CONSTRAINT_RANGE:
        descriptor.constraint.range = &range;
        break;
    case SANE_CONSTRAINT_WORD_LIST:
        descriptor.constraint.word_list = words.data();
        break;
    case SANE_CONSTRAINT_STRING_LIST:
        // Collected only now that `texts` is complete: while it grows its strings may move, and
        // pointers taken earlier would be lost.
        for (const std::string& text : texts)
            textList.push_back(text.c_str());
        textList.push_back(nullptr);
        descriptor.constraint.string_list = textList.data();
        break;
    case SANE_CONSTRAINT_NONE:
        descriptor.constraint.string_list = nullptr;
        break;
    }
}

bool OptionState::takeEntry(HelperMessage& message) {
    bool present = false;
    if (!message.take(present))
        return false;
    // An absent option still takes up a slot, as a null entry, so that later ones keep their
    // index: with option 2 absent, option 3 is still found in m_entries[2].
    if (!present) {
        m_entries.emplace_back();
        return true;
    }
    auto e = std::make_unique<Entry>();
    SANE_Option_Descriptor& d = e->descriptor;
    std::int64_t type = 0, unit = 0, size = 0, constraint = 0;
    bool hasValue = false;
    if (!message.take(e->named) || !message.takeText(e->name) || !message.takeText(e->title) ||
        !message.takeText(e->desc) || !message.takeInt(type) || !message.takeInt(unit) || !message.takeInt(size) ||
        !message.take(d.cap) || !message.takeInt(constraint))
        return false;
    // Compared as plain integers before the casts below, so that the switches on these enums meet
    // only values they have a case for.
    if (type < SANE_TYPE_BOOL || type > SANE_TYPE_GROUP || unit < SANE_UNIT_NONE ||
        unit > SANE_UNIT_MICROSECOND || constraint < SANE_CONSTRAINT_NONE ||
        constraint > SANE_CONSTRAINT_STRING_LIST || !sizeFits(static_cast<SANE_Value_Type>(type), size))
        return false;
    d.type = static_cast<SANE_Value_Type>(type);
    d.unit = static_cast<SANE_Unit>(unit);
    d.size = static_cast<SANE_Int>(size);
    d.constraint_type = static_cast<SANE_Constraint_Type>(constraint);
    if (!e->takeConstraint(message) || !message.take(hasValue))
        return false;
    // The value must match the descriptor's size exactly, because value() copies all of it into a
    // buffer the caller has sized by that descriptor.
    if (hasValue && (!message.takeText(e->value.emplace()) || e->value->size() != static_cast<std::size_t>(d.size)))
        return false;
    // Comes after the last change to the entry's strings and lists.
    e->link();
    m_entries.push_back(std::move(e));
    return true;
}

std::unique_ptr<OptionState> OptionState::take(HelperMessage& message) {
    std::unique_ptr<OptionState> state(new OptionState);
    std::int64_t count = 0;
    if (!message.takeInt(count) || count < 1 || count > kMaxOptions)
        return nullptr;
    // Option 0 is SANE's own option count and has no entry in the message: a count of 5 is
    // followed by four entries.
    for (std::int64_t i = 1; i < count; ++i)
        if (!state->takeEntry(message))
            return nullptr;
    bool known = false;
    PageSize size;
    if (!message.take(known) || !message.take(size.pixelsPerLine) || !message.take(size.lines))
        return nullptr;
    // Both page numbers are in the message even when they are not known, so they are read either
    // way and dropped here.
    if (known)
        state->m_pageSize = size;
    return state;
}

const OptionState::Entry* OptionState::entry(SANE_Int index) const {
    // Entries start at option 1, kept in slot 0. Null comes back for option 0, for an index out of
    // range and for an absent option.
    if (index < 1 || index > static_cast<SANE_Int>(m_entries.size()))
        return nullptr;
    return m_entries[static_cast<std::size_t>(index) - 1].get();
}

const SANE_Option_Descriptor* OptionState::descriptor(SANE_Int index) const {
    const Entry* e = entry(index);
    return e ? &e->descriptor : &kAbsent;
}

std::vector<SaneOption> OptionState::options() const {
    std::vector<SaneOption> result;
    // Each result keeps its SANE index, so there may be gaps between them. The descriptors belong
    // to this state and must not be used after it is gone.
    for (SANE_Int i = 1; i < count(); ++i)
        if (const Entry* e = entry(i); e && e->named)
            result.push_back({i, &e->descriptor});
    return result;
}

SANE_Status OptionState::value(SANE_Int index, void* data) const {
    // Option 0 has no entry, so its value, the number of options, is supplied here.
    if (index == 0) {
        const SANE_Int n = count();
        std::memcpy(data, &n, sizeof n);
        return SANE_STATUS_GOOD;
    }
    const Entry* e = entry(index);
    // An option that came without a value is refused, and `data` stays untouched.
    if (!e || !e->value)
        return SANE_STATUS_INVAL;
    std::memcpy(data, e->value->data(), e->value->size());
    return SANE_STATUS_GOOD;
}

} // namespace twscan
