// Internal to the X11 window system: what its files share.
#pragma once

#include <QMargins>
#include <QWidget>

#include <memory>

#include <xcb/xcb.h>

namespace vel {

class ScreenSampler;
struct ShapePlan;

// The program's X connection, or null without an X server (offscreen tests).
xcb_connection_t* XConnection();
// An atom by name, asked of the server once and then remembered.
xcb_atom_t XAtom(xcb_connection_t* C, const char* Name);

// Asks the window manager to add (On) or remove a _NET_WM_STATE atom on a
// mapped window. Nothing happens without an X connection.
void SetNetWmState(QWidget* Window, bool On, const char* State);

// Asks X compositors to draw the window exactly as it paints itself (On): no
// drop shadow, which would show through the holes of a shaped window, and
// full opacity, focused or not. Off gives the compositor its own way again.
void SetDrawnExactly(QWidget* Window, bool On);

// Sets the window's bounding shape (what is drawn and what takes the
// pointer) to the shape a plan describes, built by the server.
void ApplyX11Shape(QWidget* Window, const ShapePlan& Plan);
// Removes the window's bounding shape.
void RemoveX11Shape(QWidget* Window);

// The window manager's frame around a top-level window (zero with none): its
// own word when it has given one, else what Qt has found.
QMargins X11FrameMargins(const QWidget* Window);
// Before a window is first shown, asks the window manager what frame it will
// get, so that the form's outer size is right from the start.
void RequestX11FrameExtents(QWidget* Window);

// Opens the screen beneath the form for reading, or null where it cannot.
std::unique_ptr<ScreenSampler> OpenX11Screen(const QWidget* Form);

} // namespace vel
