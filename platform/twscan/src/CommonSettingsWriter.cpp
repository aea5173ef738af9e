#include "CommonSettingsWriter.h"

#include <sane/saneopts.h>

#include <algorithm>

namespace twscan {

void CommonSettingsWriter::apply(const ScanSettings& settings) {
    // Source and mode first: on many devices they change the ranges of resolution and area.
    if (settings.source)
        applySource(*settings.source);
    if (settings.mode)
        applyMode(*settings.mode);
    // The device's own resolution is set as well: a broken default would give a page of one pixel.
    if (const auto dpi = m_options.resolutionFor(settings.resolution.value_or(m_options.resolution())))
        m_device.setNumber(SANE_NAME_SCAN_RESOLUTION, *dpi);
    if (settings.area)
        applyArea(*settings.area);
}

void CommonSettingsWriter::applyMode(ColourMode mode) {
    const auto value = m_options.modeValue(mode);
    if (!value || !m_device.setText(SANE_NAME_SCAN_MODE, *value))
        return;
    // The depths offered may have changed with the mode.
    if (const auto depth = m_options.depthFor(mode, *value))
        m_device.setNumber(SANE_NAME_BIT_DEPTH, *depth);
}

void CommonSettingsWriter::applySource(PaperSource source) {
    if (const auto value = m_options.sourceValue(source))
        m_device.setText(SANE_NAME_SCAN_SOURCE, *value);
}

void CommonSettingsWriter::applyArea(const ScanArea& area) {
    const auto limit = m_options.maximumArea();
    if (!limit)
        return;
    const double left = std::clamp(area.left, 0.0, limit->width);
    const double top = std::clamp(area.top, 0.0, limit->height);
    m_device.setNumber(SANE_NAME_SCAN_TL_X, left);
    m_device.setNumber(SANE_NAME_SCAN_TL_Y, top);
    m_device.setNumber(SANE_NAME_SCAN_BR_X, std::min(left + area.width, limit->width));
    m_device.setNumber(SANE_NAME_SCAN_BR_Y, std::min(top + area.height, limit->height));
}

} // namespace twscan
