// Internal: requests to the X window manager about a form's window.
#pragma once

#include <QWidget>

namespace vel {

// Asks the window manager to add (On) or remove a _NET_WM_STATE atom on a
// mapped window. Nothing happens without an X connection.
void SetNetWmState(QWidget* Window, bool On, const char* State);

} // namespace vel
