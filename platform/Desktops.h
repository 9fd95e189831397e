// The desktops whose ways with windows the program knows by name.
#pragma once

#include <string>

namespace vel {

// The desktop families whose ways of keeping a window on top the program can name.
enum class TDesktop { Gnome, Kde, Sway, Other };

// The desktop named by an XDG_CURRENT_DESKTOP value (a colon-separated list,
// "ubuntu:GNOME"); where that names none the program knows, sway when its
// clients are given its IPC socket (SWAYSOCK set), as sway itself names no desktop.
[[nodiscard]] TDesktop DesktopFromName(const std::string& XdgCurrentDesktop, bool SwaySocket);

} // namespace vel
