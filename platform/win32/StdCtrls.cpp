// Labels and buttons: their captions and sizes, and how a button shows.
#include "platform/win32/Paint.h"
#include "platform/win32/Record.h"

namespace vel {

// The caption is also the window's text, as a static control's is, so that
// other programs (screen readers, test tools) can read a label's; the label
// still paints it itself.
// A label without its window yet is given its caption when the window is made.
void ApplyCaptionText(TWindowRecord& R) {
    if (R.Wnd == nullptr) {
        return;
    }
    SetWindowTextW(R.Wnd, Widen(R.Caption).c_str());
}

TTextExtent MeasureText(const TFont& Font, const std::string& Text, std::int32_t WrapWidth) {
    const SIZE s = TextExtent(Font, Text, WrapWidth);
    return {s.cx, s.cy};
}

// ---- TButton ------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TControl(AOwner, Kind::Button) {}

void TButton::SetDefault(bool Value) {
    d->Default = Value;
    SendMessageW(d->Wnd, BM_SETSTYLE, Value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}
void TButton::SetTabStop(bool Value) {
    d->TabStop = Value;
    const LONG style = GetWindowLongW(d->Wnd, GWL_STYLE);
    SetWindowLongW(d->Wnd, GWL_STYLE, Value ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
}

} // namespace vel
