// What the window system does not let the program do with its own window,
// told to the user instead of failing silently.
#pragma once

#include <string>

namespace vel {

// The desktop families whose ways of keeping a window on top the program can name.
enum class TDesktop { Gnome, Kde, Sway, Other };

// The desktop named by an XDG_CURRENT_DESKTOP value (a colon-separated list,
// "ubuntu:GNOME"); where that names none the program knows, sway when its
// clients are given its IPC socket (SWAYSOCK set), as sway itself names no desktop.
[[nodiscard]] TDesktop DesktopFromName(const std::string& XdgCurrentDesktop, bool SwaySocket);

// How a user of the desktop keeps a window above the others, for a window
// system that does not let a program ask for it.
[[nodiscard]] std::string StayOnTopAdvice(TDesktop Desktop);

// After the stay-on-top command: where the window system cannot keep the
// frame on top at the program's request (Wayland), the first time in a run
// an information box tells the user how their desktop does it.
void TellHowToStayOnTop();

} // namespace vel
