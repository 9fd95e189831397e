// Internal: requests to the X window manager about a form's window.
#pragma once

#include <QWidget>

#include <xcb/xcb.h>

namespace vel {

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

} // namespace vel
