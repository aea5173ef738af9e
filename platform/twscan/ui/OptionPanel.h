// Every option of the device but the common ones, in SANE's groups, each group a section. Options
// marked advanced show only with "more options".
#pragma once

#include "OptionControl.h"

#include <QWidget>

#include <set>
#include <string>
#include <vector>

class QVBoxLayout;

namespace twscan {

class OptionPanel : public QWidget {
    Q_OBJECT
public:
    // `shownElsewhere`: SANE names of options the dialog shows in its own terms.
    OptionPanel(RemoteDevice& device, std::set<std::string> shownElsewhere, QWidget* parent = nullptr);

    void setAdvancedShown(bool shown);
    // Shows every option afresh; rebuilt when the device now has other options, or describes one
    // anew (another type, size or kind of constraint).
    void refresh();
    // SANE names of the options the operator set, in the device's order.
    std::vector<std::string> setByOperator() const;

signals:
    // An option was set; info holds SANE's SANE_INFO_* flags.
    void optionSet(SANE_Int info);

private:
    void build();
    void showAdvanced();

    RemoteDevice& m_device;
    std::set<std::string> m_shownElsewhere;
    std::set<std::string> m_setByOperator;
    QVBoxLayout* m_layout;
    QWidget* m_sections = nullptr;
    std::vector<OptionControl*> m_controls;
    SANE_Int m_optionCount = 0;
    bool m_advancedShown = false;
};

} // namespace twscan
