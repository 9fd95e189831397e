// Internal to the platform layer: the record behind every control, and the Qt
// widgets that show them.
#pragma once

#include "platform/Controls.h"
#include "platform/Forms.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <string>
#include <vector>

namespace vel {

class ControlWidget;

// What the X server has been told of a control's look, when the server draws
// the control's form (see ServerLook.h).
struct ServerLookState {
    std::uint32_t Window = 0; // the control's X window this was told to
    bool HasBackground = false;
    std::uint32_t Background = 0;
    std::uint32_t CaptionWindow = 0; // 0: none made yet
    bool CaptionShown = false;
    bool CaptionExact = false; // the caption's shape is exactly its glyphs
    std::uint64_t CaptionId = 0;
    QPoint CaptionOffset;
    QSize CaptionSize;
    std::uint32_t CaptionPixel = 0;
};

struct TWindowRecord {
    TControl* Control = nullptr;
    bool IsForm = false;
    QPointer<QWidget> Widget;

    TControl* Parent = nullptr;
    std::vector<TControl*> Children; // in stacking order, lowest first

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
    ServerLookState ServerLook;

    // Forms only.
    TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
    TFormStyle FormStyle = TFormStyle::fsNormal;
    TWindowState WindowState = TWindowState::wsNormal;
    TPosition Position = TPosition::poDesigned;
    bool AlphaBlend = false;
    std::uint8_t AlphaBlendValue = 255;
    TPopupMenu* PopupMenu = nullptr;
    std::int32_t ExStyle = 0;
    bool ColorKeyed = false;
    TColor ColorKey = 0;
    bool ShapeDirty = false;
    bool ShapeApplied = false; // a shape is in force on the window
    // The X server draws the form and its controls from their colours: the
    // program keeps no pixels of them.
    bool ServerDrawn = false;
    bool LookDirty = false;   // the server's look waits for the next shape event
    bool ShapePosted = false; // a shape event is on its way
    bool InModal = false;
    TControl* ActiveControl = nullptr;
    // The window has a place: it was moved or shown. Until then its outer
    // position is its own position, with no window-manager frame around it yet.
    bool Placed = false;
    // Where a maximised or minimised form goes back to, whole window.
    TRect NormalBounds;

    // Labels, buttons and images.
    bool AutoSize = true;
    bool WordWrap = false;
    bool Default = false;
    bool TabStop = true;
    int TabOrder = 0;
    TPicture Picture;

    // Marks the form's window shape for recomputation at the next turn of the loop.
    void InvalidateShape();
    // Repaints the control.
    void Repaint() const;
};

// The record of the form that holds a control, or null when the control is on no form.
TWindowRecord* FormRecordOf(const TControl* Control);

// Applies a window shape (see-through where the region is empty), or removes it.
void ApplyWindowShape(QWidget* Window, const QRegion* Region);
struct ShapePlan;
// Applies the window shape that a plan describes.
void ApplyWindowShapePlan(QWidget* Window, const ShapePlan& Plan);

// The Qt colour of a colour value, system colours resolved.
QColor ToQColor(TColor Color);

} // namespace vel
