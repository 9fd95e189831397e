// Internal to the platform layer: the record behind every control, and the Qt
// widgets that show them.
#pragma once

#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/common/BackEnd.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>

namespace vel {

class ControlWidget;

// What the X server has been told of a control's look, when the server draws
// the control's form (see x11/ServerLook.h).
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

// A control's record: what every back end keeps (TRecordBase), and its Qt
// widget and what the X server has been told.
struct TWindowRecord : TRecordBase {
    QPointer<QWidget> Widget;
    ServerLookState ServerLook;

    // Forms only.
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
    // The window has a place: it was moved or shown. Until then its outer
    // position is its own position, with no window-manager frame around it yet.
    bool Placed = false;

    // Marks the form's window shape for recomputation at the next turn of the loop.
    void InvalidateShape();
    // Repaints the control.
    void Repaint() const;
};

// The Qt colour of a colour value, system colours resolved.
QColor ToQColor(TColor Color);

} // namespace vel
