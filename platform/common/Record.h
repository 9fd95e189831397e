// Internal to the platform layer: what every back end keeps of a control, the
// part of its record that the code both back ends share works on, and what
// that code does with it. Each back end's TWindowRecord derives from it and
// adds its window system's own (see BackEnd.h).
#pragma once

#include "platform/Controls.h"
#include "platform/Forms.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vel {

enum class TControlKind { Panel, Form, Label, Button, Image };

struct TRecordBase {
    TControl* Control = nullptr;
    TControlKind Kind = TControlKind::Panel;

    TControl* Parent = nullptr;
    std::vector<TControl*> Children; // in the order they joined, lowest first

    // Bounds in the parent's client coordinates (child controls only).
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool Visible = true;
    TColor Color = clBtnFace;
    std::string Caption;
    TFont Font;
    bool ParentFont = true;
    bool InheritingFont = false;
    TCursor Cursor = TCursor::crDefault;
    TAlign Align = TAlign::alNone;
    TBiDiMode BiDiMode = TBiDiMode::bdLeftToRight;
    // The control has been told the pointer came over it and not yet that it left.
    bool PointerIn = false;

    // Forms only.
    TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
    TFormStyle FormStyle = TFormStyle::fsNormal;
    TWindowState WindowState = TWindowState::wsNormal;
    TPosition Position = TPosition::poDesigned;
    bool AlphaBlend = false;
    std::uint8_t AlphaBlendValue = 255;
    TPopupMenu* PopupMenu = nullptr;
    bool InModal = false;
    TControl* ActiveControl = nullptr;
    // Where a maximised or minimised form goes back to, whole window.
    TRect NormalBounds;
    // The smallest client area the user may resize the form to (0: no limit).
    TPoint MinClientSize;

    // Labels, buttons and images.
    bool AutoSize = true;
    bool WordWrap = false;
    bool Default = false;
    bool TabStop = true;
    int TabOrder = 0;
    TPicture Picture;

    [[nodiscard]] bool IsForm() const { return Kind == TControlKind::Form; }
};

// The record of the form that holds a control, or null when it is on none.
TWindowRecord* FormRecordOf(const TControl* Control);
// Gives the docked children of a control the places the docking rule gives them.
void AlignChildren(TWindowRecord& Parent);
// Where a control's new bounds come from: the program, whose bounds its window
// is then given, or its window, which the window system moved or sized.
enum class TBoundsFrom { Program, Window };
// A control takes new bounds (in its parent's client coordinates): its window
// gets them when they come from the program, and when the size changed, its
// docked children follow and its OnResize runs (for a window's change, as a
// handler of the window system's event).
void TakeBounds(TWindowRecord& R, std::int32_t Left, std::int32_t Top, std::int32_t Width,
                std::int32_t Height, TBoundsFrom From);
// Gives a child the font of its parent, as a font it follows and did not set.
void InheritFont(TRecordBase& Child, const TRecordBase& Parent);
// Takes a control out of its parent's children.
void LeaveParent(TRecordBase& R);
// A control going away: out of its parent's children, and its own children
// without a parent.
void Unlink(TRecordBase& R);
// What a change of a control's font does on every back end: the control no
// longer follows its parent's font unless the change came from there, and its
// children that follow its font take it.
void FontChanged(TRecordBase& R);

// ---- where the pointer is ------------------------------------------------------

// A control and the controls it lies on, the outermost first.
std::vector<TWindowRecord*> ChainOf(TWindowRecord& R);
// The controls that hold the pointer by their notices, inner ones first.
void CollectPointerIn(TWindowRecord& R, std::vector<TWindowRecord*>& Out);
// Gives the pointer to a chain of controls under Top: every other control
// that holds it leaves, inner ones first, then the chain's controls that do
// not hold it enter, outer ones first. So the pointer is on one control at a
// time, and going from one control to another leaves the first before
// entering the second.
void MoveOnto(TWindowRecord& Top, const std::vector<TWindowRecord*>& Chain);
// The control and its children that hold the pointer leave, inner ones first.
void LeaveAll(TWindowRecord& R);

} // namespace vel
