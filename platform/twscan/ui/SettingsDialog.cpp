#include "SettingsDialog.h"

#include "DeviceChoice.h"
#include "GuiThread.h"
#include "SettingsStore.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace twscan {

namespace {

struct PageSize {
    const char* name;
    double width;
    double height;
};

// Millimetres.
constexpr PageSize kPageSizes[] = {
    {"A4", 210, 297}, {"A5", 148, 210},         {"A6", 105, 148},
    {"B5", 176, 250}, {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6},
};

QVariant areaValue(const ScanArea& a) {
    return QList<QVariant>{a.left, a.top, a.width, a.height};
}

std::optional<ScanArea> areaOf(const QVariant& v) {
    const QList<QVariant> l = v.toList();
    if (l.size() != 4)
        return std::nullopt;
    return ScanArea{l[0].toDouble(), l[1].toDouble(), l[2].toDouble(), l[3].toDouble()};
}

bool sameArea(const ScanArea& a, const ScanArea& b) {
    return std::fabs(a.left - b.left) < 1 && std::fabs(a.top - b.top) < 1 &&
           std::fabs(a.width - b.width) < 1 && std::fabs(a.height - b.height) < 1;
}

void selectData(QComboBox* box, const QVariant& value) {
    if (const int i = box->findData(value); i >= 0)
        box->setCurrentIndex(i);
}

} // namespace

SettingsDialog::SettingsDialog(const DeviceOptions& options, QWidget* parent)
    : QDialog(parent), m_form(new QFormLayout) {
    setWindowTitle(tr("Scan settings"));
    addModes(options);
    addResolutions(options);
    addSources(options);
    addPageSizes(options);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addWidget(buttons);
}

bool SettingsDialog::run() {
    if (!onGuiThread())
        return false;
    ScanSettings settings = SettingsStore::load();
    SANE_Status status = SANE_STATUS_GOOD;
    auto device = SaneDevice::open(chooseDevice(settings).name, status);
    if (!device)
        return false;
    DeviceOptions options(*device);
    options.apply(settings);
    if (!options.offersSettings())
        return false;
    SettingsDialog dialog(options);
    if (dialog.exec() != QDialog::Accepted)
        return true;
    return SettingsStore::save(dialog.chosen(settings));
}

void SettingsDialog::addModes(const DeviceOptions& options) {
    const auto modes = options.modes();
    if (modes.empty())
        return;
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QStringLiteral("mode"));
    for (ColourMode mode : modes) {
        const QString text = mode == ColourMode::BlackWhite ? tr("Black and white")
                             : mode == ColourMode::Grey     ? tr("Grey")
                                                            : tr("Colour");
        m_mode->addItem(text, static_cast<int>(mode));
    }
    selectData(m_mode, static_cast<int>(options.mode()));
    m_form->addRow(tr("Colour mode:"), m_mode);
}

void SettingsDialog::addResolutions(const DeviceOptions& options) {
    const auto choices = options.resolutions();
    if (!choices)
        return;
    const int current = static_cast<int>(std::lround(options.resolution()));
    if (!choices->list.empty()) {
        m_resolutionList = new QComboBox(this);
        m_resolutionList->setObjectName(QStringLiteral("resolution"));
        for (double dpi : choices->list)
            m_resolutionList->addItem(tr("%1 dpi").arg(dpi), dpi);
        selectData(m_resolutionList, options.resolution());
        m_form->addRow(tr("Resolution:"), m_resolutionList);
        return;
    }
    m_resolutionRange = new QSpinBox(this);
    m_resolutionRange->setObjectName(QStringLiteral("resolution"));
    m_resolutionRange->setRange(static_cast<int>(std::ceil(choices->min)), static_cast<int>(choices->max));
    m_resolutionRange->setSuffix(tr(" dpi"));
    m_resolutionRange->setValue(current);
    m_form->addRow(tr("Resolution:"), m_resolutionRange);
}

void SettingsDialog::addSources(const DeviceOptions& options) {
    const auto sources = options.sources();
    if (sources.empty())
        return;
    m_source = new QComboBox(this);
    m_source->setObjectName(QStringLiteral("source"));
    for (PaperSource source : sources)
        m_source->addItem(source == PaperSource::Flatbed  ? tr("Flatbed")
                          : source == PaperSource::Feeder ? tr("Document feeder")
                                                          : tr("Document feeder, both sides"),
                          static_cast<int>(source));
    selectData(m_source, static_cast<int>(options.source()));
    m_form->addRow(tr("Paper source:"), m_source);
}

void SettingsDialog::addPageSizes(const DeviceOptions& options) {
    const auto limit = options.maximumArea();
    if (!limit)
        return;
    m_pageSize = new QComboBox(this);
    m_pageSize->setObjectName(QStringLiteral("pageSize"));
    m_pageSize->addItem(tr("Whole area (%1 \u00d7 %2 mm)").arg(limit->width).arg(limit->height),
                        areaValue(*limit));
    for (const PageSize& size : kPageSizes)
        if (size.width <= limit->width + 0.5 && size.height <= limit->height + 0.5)
            m_pageSize->addItem(tr("%1 (%2 \u00d7 %3 mm)").arg(size.name).arg(size.width).arg(size.height),
                                areaValue({0, 0, size.width, size.height}));
    if (const auto current = options.area()) {
        int match = -1;
        for (int i = 0; i < m_pageSize->count() && match < 0; ++i)
            if (const auto area = areaOf(m_pageSize->itemData(i)); area && sameArea(*area, *current))
                match = i;
        if (match < 0) {
            m_pageSize->addItem(tr("Current area (%1 \u00d7 %2 mm)").arg(current->width).arg(current->height),
                                areaValue(*current));
            match = m_pageSize->count() - 1;
        }
        m_pageSize->setCurrentIndex(match);
    }
    m_form->addRow(tr("Page size:"), m_pageSize);
}

ScanSettings SettingsDialog::chosen(ScanSettings settings) const {
    if (m_mode)
        settings.mode = static_cast<ColourMode>(m_mode->currentData().toInt());
    if (m_resolutionList)
        settings.resolution = m_resolutionList->currentData().toDouble();
    if (m_resolutionRange)
        settings.resolution = m_resolutionRange->value();
    if (m_source)
        settings.source = static_cast<PaperSource>(m_source->currentData().toInt());
    if (const auto area = m_pageSize ? areaOf(m_pageSize->currentData()) : std::nullopt)
        settings.area = area;
    return settings;
}

} // namespace twscan
