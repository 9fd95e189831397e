// Labels, buttons and images.
#include "platform/win32/Paint.h"
#include "platform/win32/Record.h"

namespace vel {

// ---- TLabel -------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner, Kind::Label) {
    auto changed = d->Font.OnChange;
    d->Font.OnChange = [this, changed] {
        changed();
        AdjustBounds();
    };
}

bool TLabel::AutoSize() const {
    return d->AutoSize;
}
void TLabel::SetAutoSize(bool Value) {
    d->AutoSize = Value;
    AdjustBounds();
}
bool TLabel::WordWrap() const {
    return d->WordWrap;
}
void TLabel::SetWordWrap(bool Value) {
    d->WordWrap = Value;
    AdjustBounds();
    d->Repaint();
}
// The caption is also the window's text, as a static control's is, so that
// other programs (screen readers, test tools) can read it; the label still
// paints it itself.
void TLabel::SetCaption(const std::string& Value) {
    TControl::SetCaption(Value);
    SetWindowTextW(d->Wnd, Widen(Value).c_str());
    AdjustBounds();
}

// On, the label takes the size of its text in its font.
void TLabel::AdjustBounds() {
    if (!d->AutoSize) {
        return;
    }
    if (d->WordWrap) {
        const SIZE s = TextExtent(d->Font, d->Caption, std::max(d->Width, 1));
        SetBounds(d->Left, d->Top, d->Width, s.cy);
    } else {
        const SIZE s = TextExtent(d->Font, d->Caption, 0);
        SetBounds(d->Left, d->Top, s.cx, s.cy);
    }
}

// ---- TButton ------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TControl(AOwner, Kind::Button) {}

void TButton::SetCaption(const std::string& Value) {
    TControl::SetCaption(Value);
    SetWindowTextW(d->Wnd, Widen(Value).c_str());
}

bool TButton::Default() const {
    return d->Default;
}
void TButton::SetDefault(bool Value) {
    d->Default = Value;
    SendMessageW(d->Wnd, BM_SETSTYLE, Value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}
bool TButton::TabStop() const {
    return d->TabStop;
}
void TButton::SetTabStop(bool Value) {
    d->TabStop = Value;
    const LONG style = GetWindowLongW(d->Wnd, GWL_STYLE);
    SetWindowLongW(d->Wnd, GWL_STYLE, Value ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
}
int TButton::TabOrder() const {
    return d->TabOrder;
}
void TButton::SetTabOrder(int Value) {
    d->TabOrder = Value;
}

void TButton::Click() {
    if (OnClick) {
        OnClick(this);
    }
    if (ModalResult != mrNone) {
        if (TForm* form = ParentForm()) {
            form->ModalResult = ModalResult;
        }
    }
}

// ---- TImage -------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TControl(AOwner, Kind::Image) {}

const TPicture& TImage::Picture() const {
    return d->Picture;
}

void TImage::SetPicture(TPicture Value) {
    if (Value.Width < 0 || Value.Height < 0 ||
        Value.Pixels.size() != static_cast<std::size_t>(Value.Width) * Value.Height) {
        Value = TPicture{};
    }
    d->Picture = std::move(Value);
    d->Repaint();
}

} // namespace vel
