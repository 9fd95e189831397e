// What labels, buttons and images do the same on every back end.
#include "platform/Controls.h"

#include "platform/common/BackEnd.h"

#include <algorithm>

namespace vel {

// ---- TLabel -------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner, Kind::Label) {
    // This wraps the font's existing change handler, captured by value. It runs first, then the
    // label refits its bounds to the new font.
    auto changed = Shared(*this).Font.OnChange;
    Shared(*this).Font.OnChange = [this, changed] {
        changed();
        AdjustBounds();
    };
}

bool TLabel::AutoSize() const {
    return Shared(*this).AutoSize;
}
void TLabel::SetAutoSize(bool Value) {
    Shared(*this).AutoSize = Value;
    AdjustBounds();
}
bool TLabel::WordWrap() const {
    return Shared(*this).WordWrap;
}
void TLabel::SetWordWrap(bool Value) {
    Shared(*this).WordWrap = Value;
    // Wrapping changes how the text is measured, so the bounds are refitted before the repaint.
    AdjustBounds();
    RepaintControl(*Record());
}
void TLabel::SetCaption(const std::string& Value) {
    TControl::SetCaption(Value);
    // The window gets the new text before the label is measured for it.
    ApplyCaptionText(*Record());
    AdjustBounds();
}

// On, the label takes the size of its text in its font.
void TLabel::AdjustBounds() {
    const TRecordBase& r = Shared(*this);
    if (!r.AutoSize) {
        return;
    }
    if (r.WordWrap) {
        // With wrapping, the label keeps its width and takes the height of the text wrapped to
        // that width. The width is at least 1, so a zero-width label still has a width to wrap at.
        const TTextExtent e = MeasureText(r.Font, r.Caption, std::max(r.Width, 1));
        SetBounds(r.Left, r.Top, r.Width, e.Height);
    } else {
        const TTextExtent e = MeasureText(r.Font, r.Caption, 0);
        SetBounds(r.Left, r.Top, e.Width, e.Height);
    }
}

// ---- TButton ------------------------------------------------------------------

void TButton::SetCaption(const std::string& Value) {
    TControl::SetCaption(Value);
    ApplyCaptionText(*Record());
}

bool TButton::Default() const {
    return Shared(*this).Default;
}
bool TButton::TabStop() const {
    return Shared(*this).TabStop;
}
int TButton::TabOrder() const {
    return Shared(*this).TabOrder;
}
void TButton::SetTabOrder(int Value) {
    Shared(*this).TabOrder = Value;
}

void TButton::Click() {
    if (OnClick) {
        OnClick(this);
    }
    // OnClick runs first. Then a button whose ModalResult is not mrNone hands it to its form, and
    // ShowModal returns that value when the modal run ends.
    if (ModalResult != mrNone) {
        if (TForm* form = ParentForm()) {
            form->ModalResult = ModalResult;
        }
    }
}

// ---- TImage -------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TControl(AOwner, Kind::Image) {}

const TPicture& TImage::Picture() const {
    return Shared(*this).Picture;
}

void TImage::SetPicture(TPicture Value) {
    // A picture with a negative size, or with a pixel count other than Width times Height, becomes
    // an empty picture. For example, 3 by 2 needs exactly 6 pixels.
    if (Value.Width < 0 || Value.Height < 0 ||
        Value.Pixels.size() != static_cast<std::size_t>(Value.Width) * Value.Height) {
        Value = TPicture{};
    }
    Shared(*this).Picture = std::move(Value);
    RepaintControl(*Record());
}

} // namespace vel
