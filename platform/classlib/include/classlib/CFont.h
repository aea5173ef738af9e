// A GDI font, asked for by face name, height, weight and character set.
#pragma once

#include <classlib/CGdiObject.h>

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)

public:
    CFont() = default;

    static CFont* FromHandle(HFONT hFont);
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }

    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCWSTR lpszFacename);
    // Height in tenths of a point at 96 dots per inch.
    BOOL CreatePointFont(int nPointSize, LPCWSTR lpszFaceName);
    int GetLogFont(LOGFONTW* pLogFont) const;
};
