/*
 * Chooses the editor class from the option's type first, then from its size and constraint. The
 * result is a new control owned by parent, or null where there is nothing to edit. Its constructor
 * shows no value yet, so the caller has to call refresh.
 */
#include "OptionControlFactory.h"

#include "ArrayControl.h"
#include "BoolControl.h"
#include "ButtonControl.h"
#include "ListControl.h"
#include "NumberControl.h"
#include "TextControl.h"

namespace twscan {

namespace {

bool isList(const SANE_Option_Descriptor& d) {
    return d.constraint_type == SANE_CONSTRAINT_WORD_LIST || d.constraint_type == SANE_CONSTRAINT_STRING_LIST;
}

OptionControl* createNumberControl(RemoteDevice& device, SANE_Int index, const SANE_Option_Descriptor& d,
                                   QWidget* parent) {
    // Size is tested before the constraint: an option of 256 words, 1024 bytes, cannot be shown as
    // one choice or one number, even if it has a list.
    if (d.size != static_cast<SANE_Int>(sizeof(SANE_Word)))
        return new ArrayControl(device, index, parent);
    if (isList(d))
        return new ListControl(device, index, parent);
    return new NumberControl(device, index, parent);
}

} // namespace

OptionControl* createOptionControl(RemoteDevice& device, SANE_Int index, QWidget* parent) {
    const SANE_Option_Descriptor* d = device.descriptor(index);
    if (!d || !d->name || !*d->name)
        return nullptr;
    switch (d->type) {
    case SANE_TYPE_BOOL:
        return new BoolControl(device, index, parent);
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED:
        return createNumberControl(device, index, *d, parent);
    case SANE_TYPE_STRING:
        if (isList(*d))
            return new ListControl(device, index, parent);
        return new TextControl(device, index, parent);
    case SANE_TYPE_BUTTON:
        return new ButtonControl(device, index, parent);
    case SANE_TYPE_GROUP:
        break;
    }
    return nullptr;
}

} // namespace twscan
