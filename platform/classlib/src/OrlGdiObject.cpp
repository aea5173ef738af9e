#include "OrlGdiObject.h"

#include <classlib/CGdiObject.h>
#include <classlib/CString.h>

#include <QFontMetrics>
#include <QGuiApplication>

OrlGdiObject::OrlGdiObject() = default;

// The wrapper handed out by FromHandle does not own the handle; it must not delete it again.
OrlGdiObject::~OrlGdiObject() {
    if (wrapper)
        wrapper->Detach();
}

QColor orlColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF orlColorRef(QRgb rgb) {
    return RGB(static_cast<BYTE>(qRed(rgb)), static_cast<BYTE>(qGreen(rgb)), static_cast<BYTE>(qBlue(rgb)));
}

namespace {

QFont::StyleHint styleHint(BYTE pitchAndFamily) {
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN:
        return QFont::Serif;
    case FF_SWISS:
        return QFont::SansSerif;
    case FF_MODERN:
        return QFont::Monospace;
    case FF_SCRIPT:
        return QFont::Cursive;
    case FF_DECORATIVE:
        return QFont::Decorative;
    default:
        return QFont::AnyStyle;
    }
}

} // namespace

// The face is asked for by name; fontconfig and Qt's fallback supply a font with the glyphs (a CJK
// face for "宋体"). A positive height is the cell height, a negative one the character height.
QFont orlFont(const LOGFONTW& logical) {
    QFont font;
    int faceLength = 0;
    while (faceLength < LF_FACESIZE && logical.lfFaceName[faceLength])
        ++faceLength;
    CString face(logical.lfFaceName, faceLength);
    if (!face.IsEmpty())
        font.setFamilies({face.ToQString()});
    font.setStyleHint(styleHint(logical.lfPitchAndFamily));
    font.setWeight(QFont::Weight(logical.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(logical.lfWeight, 1000)));
    font.setItalic(logical.lfItalic != 0);
    font.setUnderline(logical.lfUnderline != 0);
    font.setStrikeOut(logical.lfStrikeOut != 0);
    LONG height = logical.lfHeight == 0 ? 16 : logical.lfHeight;
    font.setPixelSize(std::max<LONG>(1, height < 0 ? -height : height));
    if (height > 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        int cell = QFontMetrics(font).height();
        if (cell > height)
            font.setPixelSize(std::max<int>(1, height * height / cell));
    }
    return font;
}
