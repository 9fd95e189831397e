// Colours and fonts of the form library as GDI objects.
#include "platform/win32/Record.h"

#include <map>
#include <tuple>

namespace vel {

COLORREF ToColorRef(TColor Color) {
    if ((Color & 0xFF000000U) != 0) {
        // A system colour: its index in the low byte.
        return GetSysColor(static_cast<int>(Color & 0xFFU));
    }
    return static_cast<COLORREF>(Color & 0xFFFFFFU);
}

HFONT FontHandle(const TFont& Font) {
    using Key = std::tuple<std::string, int, int, int>;
    static std::map<Key, HFONT> fonts;
    const Key key{Font.Name(), Font.Height(), Font.Charset(), static_cast<int>(Font.Style())};
    auto it = fonts.find(key);
    if (it != fonts.end()) {
        return it->second;
    }
    LOGFONTW lf{};
    lf.lfHeight = Font.Height();
    lf.lfWeight = (Font.Style() & fsBold) != 0 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (Font.Style() & fsItalic) != 0 ? 1 : 0;
    lf.lfUnderline = (Font.Style() & fsUnderline) != 0 ? 1 : 0;
    lf.lfStrikeOut = (Font.Style() & fsStrikeOut) != 0 ? 1 : 0;
    lf.lfCharSet = Font.Charset();
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    // No smoothing: a glyph's pixel is the font's colour or untouched, never
    // a blend that could meet the colour key by chance.
    lf.lfQuality = NONANTIALIASED_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    const std::wstring face = Widen(Font.Name());
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&lf);
    fonts.emplace(key, font);
    return font;
}

} // namespace vel
