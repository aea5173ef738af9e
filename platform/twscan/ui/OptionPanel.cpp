/*
 * Lays the device's options out in sections and keeps the controls in step with the device. build
 * walks the descriptors in order, a group opening a new section, and asks the factory for a
 * control; refresh updates those controls or builds anew when they no longer match. When a control
 * reports a set option, its name is recorded and the signal passed on. Names outlive a rebuild,
 * which controls do not.
 */
#include "OptionPanel.h"

#include "OptionControlFactory.h"
#include "SaneText.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace twscan {

OptionPanel::OptionPanel(RemoteDevice& device, std::set<std::string> shownElsewhere, QWidget* parent)
    : QWidget(parent), m_device(device), m_shownElsewhere(std::move(shownElsewhere)),
      m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    build();
}

void OptionPanel::build() {
    // The control that set an option may be the caller: the old controls go once it has returned.
    if (m_sections) {
        // deleteLater waits for the event loop, so the old sections are hidden and detached now;
        // otherwise they would share the panel with the new ones.
        m_sections->hide();
        m_sections->setParent(nullptr);
        m_sections->deleteLater();
    }
    // These pointers belong to the old sections and would dangle once those are deleted.
    m_controls.clear();
    m_sections = new QWidget(this);
    auto* sections = new QVBoxLayout(m_sections);
    sections->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_sections);

    m_optionCount = m_device.optionCount();
    QGroupBox* group = nullptr;
    QFormLayout* form = nullptr;
    // Option 0 in SANE is the number of options, not a setting.
    for (SANE_Int i = 1; i < m_optionCount; ++i) {
        const SANE_Option_Descriptor* d = m_device.descriptor(i);
        if (!d)
            continue;
        // Options ahead of the first group get a section without a title; such an option goes on
        // below to get its control, while a group is done here.
        if (d->type == SANE_TYPE_GROUP || !form) {
            group = new QGroupBox(d->type == SANE_TYPE_GROUP ? saneText(d->title) : QString(), m_sections);
            form = new QFormLayout(group);
            sections->addWidget(group);
            if (d->type == SANE_TYPE_GROUP)
                continue;
        }
        if (d->name && m_shownElsewhere.count(d->name))
            continue;
        OptionControl* control = createOptionControl(m_device, i, group);
        if (!control)
            continue;
        auto* label =
            new QLabel(d->type == SANE_TYPE_BUTTON ? QString() : tr("%1:").arg(saneText(d->title)), group);
        label->setBuddy(control);
        form->addRow(label, control);
        m_controls.push_back(control);
        connect(control, &OptionControl::optionSet, this, [this](SANE_Int index, SANE_Int info) {
            // Recorded before the signal goes on, so a listener that calls setByOperator finds the
            // option there.
            if (const SANE_Option_Descriptor* set = m_device.descriptor(index); set && set->name)
                m_setByOperator.insert(set->name);
            emit optionSet(info);
        });
    }
    sections->addStretch(1);
    for (OptionControl* control : m_controls)
        control->refresh();
    showAdvanced();
}

void OptionPanel::setAdvancedShown(bool shown) {
    m_advancedShown = shown;
    showAdvanced();
}

void OptionPanel::showAdvanced() {
    for (OptionControl* control : m_controls) {
        const bool shown = m_advancedShown || !control->advanced();
        // Hiding the row takes the label along, which hiding the control alone would not.
        auto* form = qobject_cast<QFormLayout*>(control->parentWidget()->layout());
        if (form)
            form->setRowVisible(control, shown);
    }
    // A section with nothing to show is hidden with its title.
    for (QGroupBox* group : m_sections->findChildren<QGroupBox*>()) {
        // Worked out from the flags and not from isVisible(), which is false for children of a
        // dialog not yet shown.
        bool anyShown = false;
        for (OptionControl* control : m_controls)
            anyShown =
                anyShown || (control->parentWidget() == group && (m_advancedShown || !control->advanced()));
        group->setVisible(anyShown);
    }
}

void OptionPanel::refresh() {
    const bool reshaped =
        std::any_of(m_controls.begin(), m_controls.end(), [](const OptionControl* c) { return !c->fitsOption(); });
    // Both tests are needed: the count alone misses an option that changed type or size in its
    // place.
    if (m_device.optionCount() != m_optionCount || reshaped) {
        build();
        return;
    }
    for (OptionControl* control : m_controls)
        control->refresh();
    showAdvanced();
}

std::vector<std::string> OptionPanel::setByOperator() const {
    std::vector<std::string> names;
    // Walking the device's options gives their order, where the set is sorted by name; recorded
    // names the device does not list now are left out.
    for (const SaneOption& o : m_device.options())
        if (m_setByOperator.count(o.descriptor->name))
            names.push_back(o.descriptor->name);
    return names;
}

} // namespace twscan
