/*
 * Creates fonts from explicit metrics or from a point size, and attaches the resulting handle to
 * the object.
 */
#include <classlib/CFont.h>

#include <algorithm>
#include <string>

IMPLEMENT_DYNAMIC(CFont, CGdiObject)

CFont* CFont::FromHandle(HFONT hFont) {
    // Null when the handle's wrapper is not a font.
    return dynamic_cast<CFont*>(CGdiObject::FromHandle(hFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision,
                       BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily, LPCWSTR lpszFacename) {
    return Attach(::CreateFontW(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
                                cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality,
                                nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCWSTR lpszFaceName) {
    LOGFONTW logical{};
    // The size is in tenths of a point at 96 dots per inch: 120 gives 120 * 96 / 720 = 16, stored
    // as -16. A negative height asks for character height rather than cell height.
    logical.lfHeight = -(nPointSize * 96 / 720);
    logical.lfCharSet = DEFAULT_CHARSET;
    // Longer names are cut to leave the final zero from the initialisation as terminator.
    if (lpszFaceName)
        std::copy_n(lpszFaceName,
                    std::min<size_t>(std::char_traits<char16_t>::length(lpszFaceName), LF_FACESIZE - 1),
                    logical.lfFaceName);
    return Attach(::CreateFontIndirectW(&logical));
}

int CFont::GetLogFont(LOGFONTW* pLogFont) const {
    return ::GetObjectW(m_hObject, sizeof(LOGFONTW), pLogFont);
}
