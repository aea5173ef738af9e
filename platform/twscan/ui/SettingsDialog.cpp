/*
 * Shows the settings of one open device, sets them on it as they are edited and stores the result
 * after OK. An edit of a common setting goes through applyCommon to the device, and the widgets
 * are then refilled from what the device reports, so they show its answer and not the request. The
 * show methods block the boxes' signals meanwhile, or a refill would count as a new edit. Two
 * flags, m_previewRunning and m_changeWaiting, mark the times when the device is busy. run() ties
 * this together: open, show, check for a fault, save.
 */
#include "SettingsDialog.h"

#include "DialogButtons.h"
#include "GuiThread.h"
#include "OperatorNotice.h"
#include "OptionPanel.h"
#include "OptionText.h"
#include "PreviewArea.h"
#include "RemoteScanner.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Packs an area into a list so that a page size entry can carry it as its item data. areaOf reads
// the four numbers back in the same order.
QVariant areaValue(const ScanArea& a) {
    return QList<QVariant>{a.left, a.top, a.width, a.height};
}

// Empty unless the data holds four values; the data of item -1, an invalid QVariant, is such a
// case.
std::optional<ScanArea> areaOf(const QVariant& v) {
    const QList<QVariant> l = v.toList();
    if (l.size() != 4)
        return std::nullopt;
    return ScanArea{l[0].toDouble(), l[1].toDouble(), l[2].toDouble(), l[3].toDouble()};
}

// Allows for devices that round an area to their own steps: with each side less than 1 mm off, a
// width of 209.6 still matches A4's 210, while 208.9 does not.
bool sameArea(const ScanArea& a, const ScanArea& b) {
    return std::fabs(a.left - b.left) < 1 && std::fabs(a.top - b.top) < 1 &&
           std::fabs(a.width - b.width) < 1 && std::fabs(a.height - b.height) < 1;
}

// A value that is not among the entries leaves the box's present choice alone.
void selectData(QComboBox* box, const QVariant& value) {
    if (const int i = box->findData(value); i >= 0)
        box->setCurrentIndex(i);
}

// Opens the device in the helper while the user interface keeps answering (finding it may mean a
// search for devices); false when it cannot be opened, the helper failed or the operator gave up.
bool openDevice(RemoteDevice& device) {
    // Both bounds at 0 make the bar show activity without a known end.
    QProgressDialog progress(
        QCoreApplication::translate("twscan::SettingsDialog", "Opening the scanner\u2026"),
        QCoreApplication::translate("twscan::SettingsDialog", "Cancel"), 0, 0);
    progress.setWindowModality(Qt::ApplicationModal);
    // Keeps a quick opening from flashing a dialog at the operator.
    progress.setMinimumDuration(400);
    // The connection goes when progress is destroyed on return, so the captured reference to
    // device is not used after this call.
    QObject::connect(&progress, &QProgressDialog::canceled, [&device] { device.abandon(); });
    return device.open();
}

// What the operator is told when the helper died or hung while the dialog waited on it.
QString faultMessage(PageOutcome fault) {
    // Every fault but NotResponding gets the second text. run() filters out Cancelled before it
    // calls this.
    return fault == PageOutcome::NotResponding
               ? QCoreApplication::translate("twscan::SettingsDialog",
                                             "The scanner stopped responding and its driver was ended. The "
                                             "settings were not changed; check the scanner and open them again.")
               : QCoreApplication::translate("twscan::SettingsDialog",
                                             "The scanner's driver stopped. The settings were not changed; open "
                                             "them again to go on.");
}

// Null when QImage cannot make an image of this size, for example with no rows.
QImage previewImage(const RemoteDevice::Preview& preview) {
    const PreviewFrame& frame = preview.frame;
    const QImage::Format format = frame.kind == PageKind::Colour ? QImage::Format_RGB888
                                  : frame.kind == PageKind::Grey ? QImage::Format_Grayscale8
                                                                 : QImage::Format_Mono;
    QImage image(static_cast<int>(frame.width), static_cast<int>(frame.rows), format);
    if (image.isNull())
        return image;
    if (format == QImage::Format_Mono)
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)}); // bilevel rows: 1 = black
    // The rows lie back to back in preview.rows, which must hold frame.rows times rowBytes. QImage
    // pads its lines to a multiple of 4 bytes, so a single copy of the whole block would shift the
    // picture: 101 RGB pixels take 303 bytes in a line of 304.
    const std::size_t rowBytes = pageRowBytes(frame.kind, frame.width);
    for (std::uint32_t y = 0; y < frame.rows; ++y)
        std::memcpy(image.scanLine(static_cast<int>(y)), preview.rows.data() + y * rowBytes, rowBytes);
    return image;
}

// Settings with one field set, the others left to the device.
template <typename Field, typename Value> ScanSettings only(Field ScanSettings::*field, Value value) {
    ScanSettings settings;
    settings.*field = value;
    return settings;
}

// A name already stored keeps its place and gets the new text, so saving the same option again
// does not add a second entry.
void storeOption(std::vector<std::pair<std::string, std::string>>& stored, const std::string& name,
                 const std::string& text) {
    const auto entry =
        std::find_if(stored.begin(), stored.end(), [&name](const auto& e) { return e.first == name; });
    if (entry != stored.end())
        entry->second = text;
    else
        stored.emplace_back(name, text);
}

} // namespace

// The device must outlive the dialog: m_device is a reference, and m_options and the panel are
// built on the same object. The initialisers create the widgets that buildCommon and buildPreview
// then lay out, while the area boxes, the resolution label and the kept containers come into being
// in the body.
SettingsDialog::SettingsDialog(RemoteDevice& device, QWidget* parent)
    : QDialog(parent), m_device(device), m_options(device), m_mode(new QComboBox(this)),
      m_resolutionList(new QComboBox(this)), m_resolutionRange(new QSpinBox(this)),
      m_source(new QComboBox(this)), m_pageSize(new QComboBox(this)), m_pageInfo(new QLabel(this)),
      m_preview(new PreviewArea(this)), m_previewButton(new QPushButton(tr("Pre&view"), this)),
      m_moreOptions(new QCheckBox(tr("&More options"), this)),
      m_panel(new OptionPanel(device, DeviceOptions::commonOptionNames(), this)),
      m_previewBusy(new QProgressBar(this)) {
    setWindowTitle(tr("Scan settings \u2014 %1").arg(QString::fromStdString(device.name())));
    auto* top = new QHBoxLayout;
    m_commonBox = buildCommon();
    top->addWidget(m_commonBox, 1);
    top->addWidget(buildPreview());

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_moreOptions->setObjectName(QStringLiteral("moreOptions"));
    m_moreOptions->setToolTip(tr("Show the device's advanced options as well"));

    QDialogButtonBox* buttons = okCancelButtons(this);
    // Kept so that OK can be switched off while the device is busy.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_moreOptions);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_moreOptions, &QCheckBox::toggled, m_panel, &OptionPanel::setAdvancedShown);
    // Setting one option can change others or the page's size, and SANE says so in these flags.
    // The common boxes and the panel are then read again; without the flags the widgets are still
    // right and stay as they are.
    connect(m_panel, &OptionPanel::optionSet, this, [this](SANE_Int info) {
        if (info & (SANE_INFO_RELOAD_OPTIONS | SANE_INFO_RELOAD_PARAMS))
            refreshAll();
    });
    // Without a device to work on the dialog has nothing to show; run() tells the operator why.
    m_device.setFailureHandler([this] { reject(); });
    m_device.setSlowChangeHandler([this](bool waiting) { setChangeWaiting(waiting); });
    // Comes after both build methods, because it fills the area boxes and uses the form and the
    // preview column that they create.
    showCommon();
    resize(760, 720);
}

// accept() and reject() both come through here, so this one place covers OK, Cancel and the
// device's failure handler.
void SettingsDialog::done(int result) {
    // Cancel during a preview or a slow change stops waiting for it at once, even on a device that hangs.
    if (m_previewRunning || m_changeWaiting)
        m_device.abandon();
    // Ends the exec() in run(), which looks at the device's fault before it looks at this result.
    QDialog::done(result);
}

// Lays out the common settings with their boxes still empty; showCommon fills them. The signals
// are connected here already, which is why each later fill has to block them.
QWidget* SettingsDialog::buildCommon() {
    auto* box = new QWidget(this);
    auto* form = new QFormLayout(box);
    m_commonForm = form;
    m_mode->setObjectName(QStringLiteral("mode"));
    m_resolutionList->setObjectName(QStringLiteral("resolution"));
    // Shares its object name with the list: showResolutions shows one of the two and hides the
    // other.
    m_resolutionRange->setObjectName(QStringLiteral("resolution"));
    m_resolutionRange->setSuffix(tr(" dpi"));
    // With tracking on, typing 1200 could also send 120 to the device on the way. Now the value
    // goes out when the operator presses Enter, leaves the box or uses the arrows.
    m_resolutionRange->setKeyboardTracking(false);
    m_source->setObjectName(QStringLiteral("source"));
    m_pageSize->setObjectName(QStringLiteral("pageSize"));
    m_pageInfo->setObjectName(QStringLiteral("pageInfo"));

    // Puts both resolution widgets into one form row, so that swapping them leaves the label and
    // the row in place.
    auto* resolution = new QWidget(box);
    auto* resolutionRow = new QHBoxLayout(resolution);
    resolutionRow->setContentsMargins(0, 0, 0, 0);
    resolutionRow->addWidget(m_resolutionList);
    resolutionRow->addWidget(m_resolutionRange);

    form->addRow(tr("Colour mo&de:"), m_mode);
    m_resolutionLabel = new QLabel(tr("&Resolution:"), box);
    form->addRow(m_resolutionLabel, resolution);
    form->addRow(tr("&Paper source:"), m_source);
    form->addRow(tr("Page si&ze:"), m_pageSize);
    addAreaBox(form, m_left, "areaLeft", tr("Left:"));
    addAreaBox(form, m_top, "areaTop", tr("Top:"));
    addAreaBox(form, m_width, "areaWidth", tr("Width:"));
    addAreaBox(form, m_height, "areaHeight", tr("Height:"));
    form->addRow(m_pageInfo);

    // The entry's data holds the enum as an int, put there by showModes, so the handler does not
    // depend on the translated text or the entry's position.
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this] {
        applyCommon(only(&ScanSettings::mode, static_cast<ColourMode>(m_mode->currentData().toInt())));
    });
    connect(m_resolutionList, &QComboBox::currentIndexChanged, this, [this] {
        applyCommon(only(&ScanSettings::resolution, m_resolutionList->currentData().toDouble()));
    });
    connect(m_resolutionRange, &QSpinBox::valueChanged, this,
            [this](int dpi) { applyCommon(only(&ScanSettings::resolution, static_cast<double>(dpi))); });
    connect(m_source, &QComboBox::currentIndexChanged, this, [this] {
        applyCommon(only(&ScanSettings::source, static_cast<PaperSource>(m_source->currentData().toInt())));
    });
    connect(m_pageSize, &QComboBox::currentIndexChanged, this, &SettingsDialog::applyPageSize);
    return box;
}

// Writes the new box into the member passed as `box`, so typedArea() may be called only after
// buildCommon has run for all four. An edit in one box sends the whole area, read from all of
// them.
void SettingsDialog::addAreaBox(QFormLayout* form, QDoubleSpinBox*& box, const char* name,
                                const QString& label) {
    box = new QDoubleSpinBox(this);
    box->setObjectName(QString::fromLatin1(name));
    // The box rounds what it is given: a width of 215.88 mm is shown as 215.9, and chosen() stores
    // the rounded figure.
    box->setDecimals(1);
    box->setSuffix(tr(" mm"));
    box->setKeyboardTracking(false);
    form->addRow(label, box);
    connect(box, &QDoubleSpinBox::valueChanged, this, &SettingsDialog::applyTypedArea);
}

QWidget* SettingsDialog::buildPreview() {
    auto* box = new QWidget(this);
    // Kept so that showArea can hide the image, the bar and the button together, and
    // setChangeWaiting can switch them off together.
    m_previewColumn = box;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_previewButton->setObjectName(QStringLiteral("previewButton"));
    m_previewButton->setToolTip(tr("Scan the whole bed at low resolution, then drag the area to scan"));
    m_previewBusy->setObjectName(QStringLiteral("previewBusy"));
    m_previewBusy->setRange(0, 0); // turns while the preview is scanned
    m_previewBusy->setTextVisible(false);
    m_previewBusy->hide();
    column->addWidget(m_preview, 1);
    column->addWidget(m_previewBusy);
    column->addWidget(m_previewButton);
    connect(m_previewButton, &QPushButton::clicked, this, &SettingsDialog::startPreview);
    connect(m_preview, &PreviewArea::areaDragged, this,
            [this](const ScanArea& area) {
                // The device is the preview's while it scans; the drawn area is put back after.
                if (!m_previewRunning)
                    applyCommon(only(&ScanSettings::area, area));
            });
    return box;
}

// Here the order matters. A fault is looked at before the plain result, both after opening and
// after the dialog, so that a helper that died gets its own notice. False leaves it to the caller
// to report a failure; true means that there is nothing more to tell.
bool SettingsDialog::run() {
    if (!onGuiThread())
        return false;
    ScanSettings settings = SettingsStore::load();
    RemoteDevice device(RemoteScanner::configuredStallLimit());
    const bool opened = openDevice(device);
    if (const auto fault = device.fault(); fault && *fault != PageOutcome::Cancelled) {
        postOperatorNotice(faultMessage(*fault));
        return true; // told here: the caller must not add that the device cannot be opened
    }
    if (!opened || !DeviceOptions(device).offersSettings())
        return false;
    // Read under the name of the device now open. chosen() lays the operator's changes over these,
    // so an option not touched in this dialog keeps its stored text.
    settings.deviceOptions = SettingsStore::deviceOptions(device.name());
    SettingsDialog dialog(device);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The helper may have failed while the dialog was up. Nothing is saved then, and the previous
    // settings stay.
    if (const auto fault = device.fault(); fault && *fault != PageOutcome::Cancelled) {
        postOperatorNotice(faultMessage(*fault));
        return true;
    }
    if (!accepted)
        return true;
    // Fills in a name only where none was stored; a stored one is not replaced.
    if (settings.device.empty())
        settings.device = device.name();
    // Has to run while the device is still open, as chosen() asks it for the options' texts.
    settings = dialog.chosen(settings);
    // The device's options are written only if the common settings were saved.
    const bool saved = SettingsStore::save(settings) &&
                       SettingsStore::saveDeviceOptions(device.name(), settings.deviceOptions);
    // An unreadable settings file has been told by the library's own notice; the device did offer
    // its settings, so the caller must not add that it cannot.
    return saved || SettingsStore::fileUnreadable();
}

// Lays the dialog's state over `settings`. A field whose control is off, because the device offers
// no such choice, keeps the value it came with, so that using a simple scanner does not wipe what
// was stored.
ScanSettings SettingsDialog::chosen(ScanSettings settings) const {
    if (m_mode->isEnabled())
        settings.mode = static_cast<ColourMode>(m_mode->currentData().toInt());
    // The dialog is already closed when run() calls this, so isVisible() would be false for every
    // child. isVisibleTo() tells instead whether showResolutions had hidden the list itself.
    if (m_resolutionList->isVisibleTo(this))
        settings.resolution = m_resolutionList->currentData().toDouble();
    else if (m_resolutionRange->isEnabled())
        settings.resolution = m_resolutionRange->value();
    if (m_source->isEnabled())
        settings.source = static_cast<PaperSource>(m_source->currentData().toInt());
    // The four boxes are the source here, not the page size list: a chosen size or a dragged
    // rectangle has reached them through the device and showArea.
    if (m_options.maximumArea())
        settings.area = typedArea();
    // The texts are read from the device now, so what gets stored is the value it holds. A name
    // the device no longer has, or an option without a text, is skipped and its stored entry
    // stays.
    for (const std::string& name : m_panel->setByOperator())
        if (const auto option = m_device.option(name))
            if (const auto text = optionText(m_device, *option))
                storeOption(settings.deviceOptions, name, *text);
    return settings;
}

// The handlers of the common controls meet here. The refresh follows whatever the device made of
// the change, so a value it rounded or did not take is replaced on screen by the one in force.
void SettingsDialog::applyCommon(const ScanSettings& change) {
    m_device.apply(change);
    refreshAll();
}

// Covers both halves of the dialog, since a common setting such as the source can change what the
// device's own options allow, and the other way round.
void SettingsDialog::refreshAll() {
    showCommon();
    m_panel->refresh();
}

void SettingsDialog::showCommon() {
    showModes();
    showResolutions();
    showSources();
    showPageSizes();
    showArea();
    showPageInfo();
}

void SettingsDialog::showModes() {
    // clear() and the first addItem() move the current index; unblocked, each would reach
    // applyCommon, which refreshes and so would land here again.
    const QSignalBlocker block(m_mode);
    m_mode->clear();
    for (ColourMode mode : m_options.modes()) {
        const QString text = mode == ColourMode::BlackWhite ? tr("Black and white")
                             : mode == ColourMode::Grey     ? tr("Grey")
                                                            : tr("Colour");
        m_mode->addItem(text, static_cast<int>(mode));
    }
    // If the device's mode is not listed, the first entry stays chosen, because adding to an empty
    // box selects it.
    selectData(m_mode, static_cast<int>(m_options.mode()));
    // Being switched off also tells chosen() to leave the stored mode alone.
    m_mode->setEnabled(m_mode->count() > 0);
}

// Handles three cases. A list such as 75, 150 and 300 fills the combo box, and a range sets up the
// spin box. With neither, the spin box is visible but off, and chosen() then keeps the stored
// resolution.
void SettingsDialog::showResolutions() {
    const QSignalBlocker blockList(m_resolutionList);
    const QSignalBlocker blockRange(m_resolutionRange);
    const auto choices = m_options.resolutions();
    const double current = m_options.resolution();
    const bool list = choices && !choices->list.empty();
    m_resolutionList->setVisible(list);
    m_resolutionRange->setVisible(!list);
    // The label's shortcut reaches whichever of the two the device's resolutions need.
    m_resolutionLabel->setBuddy(list ? static_cast<QWidget*>(m_resolutionList) : m_resolutionRange);
    m_resolutionRange->setEnabled(choices.has_value());
    if (list) {
        m_resolutionList->clear();
        for (double dpi : choices->list)
            m_resolutionList->addItem(tr("%1 dpi").arg(dpi), dpi);
        selectData(m_resolutionList, current);
    } else if (choices) {
        // Narrows the range to whole numbers inside it: 49.5 to 1200.7 becomes 50 to 1200.
        m_resolutionRange->setRange(static_cast<int>(std::ceil(choices->min)),
                                    static_cast<int>(choices->max));
        m_resolutionRange->setValue(static_cast<int>(std::lround(current)));
    }
}

void SettingsDialog::showSources() {
    const QSignalBlocker block(m_source);
    m_source->clear();
    for (PaperSource source : m_options.sources()) {
        const QString text = source == PaperSource::Flatbed  ? tr("Flatbed")
                             : source == PaperSource::Feeder ? tr("Document feeder")
                                                             : tr("Document feeder, both sides");
        m_source->addItem(text, static_cast<int>(source));
    }
    selectData(m_source, static_cast<int>(m_options.source()));
    m_source->setEnabled(m_source->count() > 0);
    // Sheets in a feeder cannot be previewed: the presets set the area.
    const bool flatbed = m_options.sources().empty() || m_options.source() == PaperSource::Flatbed;
    // A device that lists no sources counts as a flatbed, so for it the preview depends on the
    // area alone.
    m_preview->setEnabled(flatbed && m_options.maximumArea());
    // A refresh can come while a preview runs; without the last condition it would switch the
    // button on again.
    m_previewButton->setEnabled(flatbed && m_options.maximumArea() && !m_previewRunning);
}

// Offers the whole area first, then the presets that fit, and selects the entry that matches the
// device's area. If none does, a custom entry is added for it, which lasts until the next refill.
void SettingsDialog::showPageSizes() {
    const QSignalBlocker block(m_pageSize);
    m_pageSize->clear();
    const auto limit = m_options.maximumArea();
    m_pageSize->setEnabled(limit.has_value());
    if (!limit)
        return;
    m_pageSize->addItem(tr("Whole area (%1 \u00d7 %2 mm)").arg(limit->width).arg(limit->height),
                        areaValue(*limit));
    // The half millimetre allows for beds reported slightly short: A4 is still offered on 209.6 ×
    // 296.7 mm, while Legal, 355.6 mm long, is not.
    for (const PageSize& size : kPageSizes)
        if (size.width <= limit->width + 0.5 && size.height <= limit->height + 0.5)
            m_pageSize->addItem(tr("%1 (%2 \u00d7 %3 mm)").arg(size.name).arg(size.width).arg(size.height),
                                areaValue({0, 0, size.width, size.height}));
    const auto current = m_options.area();
    if (!current)
        return;
    // The first match wins, so on an A4 bed the whole area is selected and not the A4 entry after
    // it.
    for (int i = 0; i < m_pageSize->count(); ++i)
        if (const auto area = areaOf(m_pageSize->itemData(i)); area && sameArea(*area, *current)) {
            m_pageSize->setCurrentIndex(i);
            return;
        }
    m_pageSize->addItem(tr("Custom area (%1 \u00d7 %2 mm)").arg(current->width).arg(current->height),
                        areaValue(*current));
    m_pageSize->setCurrentIndex(m_pageSize->count() - 1);
}

void SettingsDialog::showArea() {
    const auto limit = m_options.maximumArea();
    const auto current = m_options.area();
    // A device without an area in millimetres (many sheet-fed scanners) shows none of it.
    m_commonForm->setRowVisible(m_pageSize, limit.has_value());
    m_previewColumn->setVisible(limit.has_value());
    for (QDoubleSpinBox* box : {m_left, m_top, m_width, m_height}) {
        m_commonForm->setRowVisible(box, limit.has_value());
        // A smaller range can pull a box's value down, and that change must not go to the device
        // as an edit.
        const QSignalBlocker block(box);
        // The longer side bounds all four boxes: a bed of 210 × 297 mm gives each of them 0 to
        // 297.
        box->setRange(0, limit ? std::max(limit->width, limit->height) : 0);
    }
    if (!limit || !current)
        return;
    // All four are blocked before the first is set. Otherwise the new left edge would go out at
    // once, together with the old values of the other three.
    const QSignalBlocker blockLeft(m_left), blockTop(m_top), blockWidth(m_width), blockHeight(m_height);
    m_left->setValue(current->left);
    m_top->setValue(current->top);
    m_width->setValue(current->width);
    m_height->setValue(current->height);
    m_preview->setBed(*limit);
    m_preview->setArea(*current);
}

void SettingsDialog::showPageInfo() {
    const auto size = m_device.pageSize();
    if (!size || size->pixelsPerLine <= 0) {
        m_pageInfo->clear();
        return;
    }
    // A line count of zero or less, as SANE uses for a page whose length is not known beforehand,
    // leaves just the width to show.
    m_pageInfo->setText(size->lines > 0 ? tr("Page: %1 \u00d7 %2 pixels").arg(size->pixelsPerLine).arg(size->lines)
                                        : tr("Page: %1 pixels wide").arg(size->pixelsPerLine));
}

ScanArea SettingsDialog::typedArea() const {
    return {m_left->value(), m_top->value(), m_width->value(), m_height->value()};
}

void SettingsDialog::applyTypedArea() {
    applyCommon(only(&ScanSettings::area, typedArea()));
}

// An item without an area, such as index -1, changes nothing.
void SettingsDialog::applyPageSize(int item) {
    if (const auto area = areaOf(m_pageSize->itemData(item)))
        applyCommon(only(&ScanSettings::area, *area));
}

// The dialog goes on answering while preview() waits, so a click on Cancel still reaches done(),
// which abandons the device and ends the wait.
void SettingsDialog::startPreview() {
    if (m_previewRunning)
        return;
    setPreviewRunning(true);
    // The helper sets the preview's own settings and puts the operator's back once it is done.
    const auto preview = m_device.preview();
    if (!preview)
        return; // cancelled, or the helper failed: the dialog is closing
    m_preview->setImage(previewImage(*preview));
    // Has to come before the refresh: showSources keeps the preview button off for as long as the
    // flag is set.
    setPreviewRunning(false);
    // Puts the device's area back over a rectangle dragged during the scan, and switches the
    // preview button off again if the source no longer allows it.
    refreshAll();
}

void SettingsDialog::setPreviewRunning(bool running) {
    // Only Cancel stays: nothing else may touch the device while the preview reads it.
    m_previewRunning = running;
    m_previewBusy->setVisible(running);
    // Switches off the button alone and not its column, so the busy bar beside it keeps its normal
    // look.
    setDeviceControlsEnabled(!running, m_previewButton);
}

void SettingsDialog::setChangeWaiting(bool waiting) {
    // A change the device is slow to answer: only Cancel stays, as during a preview.
    m_changeWaiting = waiting;
    // Takes the whole column, so that no area can be dragged while an earlier change is still
    // waiting for its answer.
    setDeviceControlsEnabled(!waiting, m_previewColumn);
}

// Acts on the containers and not on the boxes inside them. Qt remembers a child's own disabled
// state, so a mode box that showModes switched off stays off when its container comes back on. OK
// is included so that settings cannot be accepted halfway through a change.
void SettingsDialog::setDeviceControlsEnabled(bool enabled, QWidget* also) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_commonBox, m_panel, m_moreOptions, m_ok, also})
        w->setEnabled(enabled);
    if (enabled)
        unsetCursor();
    else
        setCursor(Qt::BusyCursor);
}

} // namespace twscan
