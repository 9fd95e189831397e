// Painting panels, forms, labels and images: a panel or form fills itself in
// its colour with its caption centred in its font's colour; labels and images
// show their parent's colour beneath their text or picture.
#include "platform/win32/Paint.h"

#include <vector>

namespace vel {

namespace {

// A brush is made for each fill and deleted right after it, and the colour goes through
// ToColorRef, so a system colour is looked up at paint time.
void Fill(HDC Dc, const RECT& Area, TColor Color) {
    HBRUSH brush = CreateSolidBrush(ToColorRef(Color));
    FillRect(Dc, &Area, brush);
    DeleteObject(brush);
}

// A control without a parent falls back to its own colour.
TColor ParentColor(const TWindowRecord& R) {
    return R.Parent != nullptr ? R.Parent->Color() : R.Color;
}

// The text is drawn transparent over what was filled beneath it, an ampersand is drawn as itself,
// and the old font is selected back so the device context leaves as it came.
void DrawCaption(HDC Dc, const TWindowRecord& R, RECT Area, UINT Format) {
    if (R.Caption.empty()) {
        return;
    }
    const std::wstring text = Widen(R.Caption);
    HGDIOBJ old = SelectObject(Dc, FontHandle(R.Font));
    SetTextColor(Dc, ToColorRef(R.Font.Color()));
    SetBkMode(Dc, TRANSPARENT);
    DrawTextW(Dc, text.c_str(), static_cast<int>(text.size()), &Area, Format | DT_NOPREFIX);
    SelectObject(Dc, old);
}

void DrawPicture(HDC Dc, const TPicture& Pic) {
    if (Pic.Width <= 0 || Pic.Height <= 0) {
        return;
    }
    // A COLORREF holds red in its low byte, while a 32-bit DIB holds blue there, so the channels
    // are swapped: pure red 0x000000FF becomes 0x00FF0000.
    std::vector<std::uint32_t> bgra(Pic.Pixels.size());
    for (std::size_t i = 0; i < bgra.size(); ++i) {
        const COLORREF c = ToColorRef(Pic.Pixels[i]);
        bgra[i] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = Pic.Width;
    info.bmiHeader.biHeight = -Pic.Height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The picture is drawn unscaled from the client's top-left corner.
    SetDIBitsToDevice(Dc, 0, 0, static_cast<DWORD>(Pic.Width), static_cast<DWORD>(Pic.Height), 0, 0,
                      0, static_cast<UINT>(Pic.Height), bgra.data(), &info, DIB_RGB_COLORS);
}

} // namespace

void PaintControl(const TWindowRecord& R, HDC Dc) {
    RECT area;
    GetClientRect(R.Wnd, &area);
    switch (R.Kind) {
    case TControlKind::Form:
        Fill(Dc, area, R.Color);
        break;
    case TControlKind::Panel:
        Fill(Dc, area, R.Color);
        DrawCaption(Dc, R, area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        break;
    case TControlKind::Label:
        Fill(Dc, area, ParentColor(R));
        DrawCaption(Dc, R, area, DT_LEFT | DT_TOP | (R.WordWrap ? DT_WORDBREAK : DT_SINGLELINE));
        break;
    case TControlKind::Image:
        Fill(Dc, area, ParentColor(R));
        DrawPicture(Dc, R.Picture);
        break;
    case TControlKind::Button:
        break; // the system draws it
    }
}

// Measures on the screen's device context with DT_CALCRECT. Empty text is measured as one space
// and then given zero width, so it still has one line's height.
SIZE TextExtent(const TFont& Font, const std::string& Text, int WrapWidth) {
    const std::wstring text = Widen(Text);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontHandle(Font));
    RECT r{0, 0, WrapWidth > 0 ? WrapWidth : 0, 0};
    // With wrapping, the width stays at WrapWidth and the height grows; on one line, the rectangle
    // grows rightward from zero.
    const UINT format = DT_CALCRECT | DT_NOPREFIX | (WrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    if (text.empty()) {
        DrawTextW(dc, L" ", 1, &r, format);
        r.right = r.left;
    } else {
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {r.right - r.left, r.bottom - r.top};
}

} // namespace vel
