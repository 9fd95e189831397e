// What controls do the same on every back end: their place among their
// parent's children, their bounds, colour, caption, font, cursor and docking.
// Each back end carries out what the record says in its own windows.
#include "platform/Controls.h"

#include "platform/Docking.h"
#include "platform/common/BackEnd.h"

#include <algorithm>

namespace vel {

// Walks the Parent links up from Control, Control itself included, until a record that is a form;
// null when none is met or Control is null.
TWindowRecord* FormRecordOf(const TControl* Control) {
    const TControl* c = Control;
    while (c != nullptr && !Shared(*c).IsForm()) {
        c = Shared(*c).Parent;
    }
    return c != nullptr ? c->Record() : nullptr;
}

// Takes a snapshot of each child's align, visibility and bounds in Children order, because
// DockPlaces reports places by index into that same order; a child whose size changes aligns its
// own children in turn through SetBounds.
void AlignChildren(TWindowRecord& Parent) {
    const TRecordBase& parent = Shared(Parent);
    std::vector<TDockSlot> slots;
    slots.reserve(parent.Children.size());
    for (const TControl* c : parent.Children) {
        slots.push_back({c->Align(), c->Visible(), c->Left(), c->Top(), c->Width(), c->Height()});
    }
    for (const TDockPlace& p : DockPlaces(parent.Control->ClientRect(), slots)) {
        parent.Children[p.Index]->SetBounds(p.Left, p.Top, p.Width, p.Height);
    }
}

void TakeBounds(TWindowRecord& R, std::int32_t Left, std::int32_t Top, std::int32_t Width,
                std::int32_t Height, TBoundsFrom From) {
    TRecordBase& r = Shared(R);
    // Compared before the new values are stored, since afterwards they would always match.
    const bool resized = Width != r.Width || Height != r.Height;
    r.Left = Left;
    r.Top = Top;
    r.Width = Width;
    r.Height = Height;
    // Only bounds set by the program are pushed to the window; bounds from any other source are
    // only recorded.
    if (From == TBoundsFrom::Program) {
        ApplyBounds(R);
    }
    if (resized) {
        AlignChildren(R);
    }
    LookChanged(R);
    TControl* control = r.Control;
    if (!resized || !control->OnResize) {
        return;
    }
    // A resize by the program runs OnResize directly, so what it throws reaches the caller; any
    // other goes through Dispatch, which reports it through the application.
    if (From == TBoundsFrom::Program) {
        control->OnResize(control);
    } else {
        Dispatch([control] { control->OnResize(control); });
    }
}

// InheritingFont is set while the parent's font is assigned, so FontChanged keeps ParentFont true
// for a font taken this way instead of treating it as set on the child.
void InheritFont(TRecordBase& Child, const TRecordBase& Parent) {
    Child.InheritingFont = true;
    Child.Font.Assign(Parent.Font);
    Child.InheritingFont = false;
}

// Removes every occurrence of the control from its parent's list but leaves R.Parent as it was;
// callers set it.
void LeaveParent(TRecordBase& R) {
    if (R.Parent != nullptr) {
        auto& list = Shared(*R.Parent).Children;
        list.erase(std::remove(list.begin(), list.end(), R.Control), list.end());
    }
}

// Children lose their Parent link but keep their own records and children.
void Unlink(TRecordBase& R) {
    LeaveParent(R);
    for (TControl* child : R.Children) {
        Shared(*child).Parent = nullptr;
    }
}

// A font set on the control itself ends its inheritance; children still inheriting receive the new
// font.
void FontChanged(TRecordBase& R) {
    if (!R.InheritingFont) {
        R.ParentFont = false;
    }
    for (TControl* child : R.Children) {
        TRecordBase& c = Shared(*child);
        if (c.ParentFont) {
            InheritFont(c, R);
        }
    }
}

// ---- TControl ---------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TControl(AOwner, Kind::Panel) {}

TControl* TControl::Parent() const {
    return Shared(*this).Parent;
}

// The old parent's list is left before the new one is joined, and the control goes to the end of
// the new list, so it comes last in docking order; ApplyParent runs only once it is already among
// the children.
void TControl::SetParent(TControl* AParent) {
    TRecordBase& r = Shared(*this);
    if (r.Parent == AParent) {
        return;
    }
    LeaveParent(r);
    r.Parent = AParent;
    if (AParent != nullptr) {
        Shared(*AParent).Children.push_back(this);
    }
    ApplyParent(*Record());
    if (AParent != nullptr) {
        if (r.ParentFont) {
            InheritFont(r, Shared(*AParent));
        }
        if (r.Align != TAlign::alNone) {
            AlignChildren(*AParent->Record());
        }
    }
    ParentChanged(*Record());
}

void TControl::SetLeft(std::int32_t Value) {
    SetBounds(Value, Top(), Width(), Height());
}
void TControl::SetTop(std::int32_t Value) {
    SetBounds(Left(), Value, Width(), Height());
}
void TControl::SetWidth(std::int32_t Value) {
    SetBounds(Left(), Top(), Value, Height());
}
void TControl::SetHeight(std::int32_t Value) {
    SetBounds(Left(), Top(), Width(), Value);
}

// Negative sizes become 0, and bounds that are unchanged after that return early with no OnResize:
// SetBounds(10,10,-5,20) stores width 0.
void TControl::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                         std::int32_t AHeight) {
    TRecordBase& r = Shared(*this);
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (ALeft == r.Left && ATop == r.Top && AWidth == r.Width && AHeight == r.Height) {
        return;
    }
    TakeBounds(*Record(), ALeft, ATop, AWidth, AHeight, TBoundsFrom::Program);
}

// Right and Bottom are exclusive: Left 10 and Width 5 give Right 15.
TRect TControl::BoundsRect() const {
    const TRecordBase& r = Shared(*this);
    return {r.Left, r.Top, r.Left + r.Width, r.Top + r.Height};
}

// Always at 0,0 with the record's size.
TRect TControl::ClientRect() const {
    return {0, 0, Shared(*this).Width, Shared(*this).Height};
}

bool TControl::Visible() const {
    return Shared(*this).Visible;
}

// A docked control that is shown or hidden changes its siblings' places, because DockPlaces is
// given each child's visibility.
void TControl::SetVisible(bool Value) {
    TRecordBase& r = Shared(*this);
    if (r.Visible == Value) {
        return;
    }
    r.Visible = Value;
    ApplyVisible(*Record());
    if (r.Parent != nullptr && r.Align != TAlign::alNone) {
        AlignChildren(*r.Parent->Record());
    }
    LookChanged(*Record());
}

TColor TControl::Color() const {
    return Shared(*this).Color;
}

void TControl::SetColor(TColor Value) {
    TRecordBase& r = Shared(*this);
    if (r.Color != Value) {
        r.Color = Value;
        RepaintControl(*Record());
        ColorChanged(*Record());
    }
}

const std::string& TControl::Caption() const {
    return Shared(*this).Caption;
}

void TControl::SetCaption(const std::string& Value) {
    TRecordBase& r = Shared(*this);
    if (r.Caption != Value) {
        r.Caption = Value;
        RepaintControl(*Record());
        LookChanged(*Record());
    }
}

TFont* TControl::Font() const {
    return &Shared(*this).Font;
}
bool TControl::ParentFont() const {
    return Shared(*this).ParentFont;
}

// Turning inheritance off keeps the current font; turning it on takes the parent's at once.
void TControl::SetParentFont(bool Value) {
    TRecordBase& r = Shared(*this);
    r.ParentFont = Value;
    if (Value && r.Parent != nullptr) {
        InheritFont(r, Shared(*r.Parent));
    }
}

TCursor TControl::Cursor() const {
    return Shared(*this).Cursor;
}

void TControl::SetCursor(TCursor Value) {
    TRecordBase& r = Shared(*this);
    if (r.Cursor != Value) {
        r.Cursor = Value;
        ApplyCursor(*Record());
    }
}

TAlign TControl::Align() const {
    return Shared(*this).Align;
}

// Only the parent is laid out again, since only its children's places depend on this control's
// align.
void TControl::SetAlign(TAlign Value) {
    TRecordBase& r = Shared(*this);
    if (r.Align != Value) {
        r.Align = Value;
        if (r.Parent != nullptr) {
            AlignChildren(*r.Parent->Record());
        }
    }
}

TBiDiMode TControl::BiDiMode() const {
    return Shared(*this).BiDiMode;
}
// Right-to-left reading order changes a caption only under a right-to-left
// locale; the program's captions are Japanese, so the mode is kept as set.
void TControl::SetBiDiMode(TBiDiMode Value) {
    Shared(*this).BiDiMode = Value;
}

// A form is its own parent form.
TForm* TControl::ParentForm() const {
    TWindowRecord* form = FormRecordOf(this);
    return form != nullptr ? static_cast<TForm*>(Shared(*form).Control) : nullptr;
}

TPanel::TPanel(TComponent* AOwner) : TControl(AOwner, Kind::Panel) {}

} // namespace vel
