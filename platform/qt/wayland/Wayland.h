// Internal: a form's window on Qt's Wayland platform. There the compositor,
// not the program, decides what shows through a window and where the pointer
// goes: a colour-keyed form draws its key-coloured pixels fully transparent,
// and its input region leaves them out.
#pragma once

#include "platform/qt/Record.h"

#include <QMargins>
#include <QRegion>
#include <QSize>

class QPainter;
class QWidget;

namespace vel {

// The program runs as a client of a Wayland compositor.
[[nodiscard]] bool OnWayland();

// Before a form's window exists: on Wayland, a window whose transparent
// pixels show what lies beneath.
void PrepareWaylandForm(QWidget* Form);

// The input region of a surface whose client area of ClientSize lies inside
// decorations of the given margins: the client area's region (in client
// coordinates) moved inside them, and all of the decorations, so that the
// title bar and the borders still take the pointer.
[[nodiscard]] QRegion SurfaceInputRegion(const QRegion& Client, QSize ClientSize,
                                         QMargins Decorations);

// Sets the input region of a form's window from a region in its client
// coordinates; null gives the whole window the pointer again.
void SetWaylandInputRegion(QWidget* Window, const QRegion* Region);

// After the decorations that Qt draws on Wayland came or went (they were
// Before): the window keeps its size with decorations, which for a maximised
// window is the size the compositor gave it, so its client area takes up the
// difference.
void KeepMaximisedSizeOnWayland(QWidget* Window, QMargins Before);

// Fills Area in Color; a colour-keyed form on Wayland gets fully transparent
// pixels where the colour is its key.
void FillKeyed(QPainter& Painter, const QRect& Area, const TWindowRecord& Control, TColor Color);

} // namespace vel
