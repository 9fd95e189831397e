// Internal: requests to the X window manager about a form's window.
#pragma once

#include <QMargins>
#include <QWidget>

#include <chrono>
#include <optional>

namespace vel {

// Asks the window manager to add (On) or remove a _NET_WM_STATE atom on a
// mapped window. Nothing happens without an X connection.
void SetNetWmState(QWidget* Window, bool On, const char* State);

// Before a window is first mapped: asks the window manager for the frame it
// will put around the window (_NET_REQUEST_FRAME_EXTENTS) and waits for its
// answer (_NET_FRAME_EXTENTS) until the deadline. Empty when there is no X
// connection, no window manager that answers such requests, or no answer in time.
std::optional<QMargins> RequestFrameExtents(QWidget* Window, std::chrono::milliseconds Deadline);

} // namespace vel
