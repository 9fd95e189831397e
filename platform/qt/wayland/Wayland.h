// Internal to the Wayland window system: a form's window on Qt's Wayland
// platform. There the compositor, not the program, decides what shows
// through a window and where the pointer goes: a colour-keyed form draws its
// key-coloured pixels fully transparent, and its input region leaves them out.
#pragma once

#include "platform/Desktops.h"

#include <QMargins>
#include <QRegion>
#include <QSize>

#include <string>

class QWidget;

namespace vel {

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
void KeepMaximisedSize(QWidget* Window, QMargins Before);

// How a user of the desktop keeps a window above the others, as a window of
// Wayland's cannot ask for it.
[[nodiscard]] std::string StayOnTopAdvice(TDesktop Desktop);
// The first time in a run: an information box tells the user how their
// desktop keeps the frame on top.
void TellHowToStayOnTopOnWayland();

} // namespace vel
