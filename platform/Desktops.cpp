/*
 * Picks the desktop family from the colon-separated XDG_CURRENT_DESKTOP names, the first known
 * name winning, so "ubuntu:GNOME" gives Gnome; SwaySocket decides only when no name is known.
 */
#include "platform/Desktops.h"

#include <sstream>

namespace vel {

TDesktop DesktopFromName(const std::string& XdgCurrentDesktop, bool SwaySocket) {
    std::istringstream names(XdgCurrentDesktop);
    std::string name;
    while (std::getline(names, name, ':')) {
        if (name == "GNOME" || name == "GNOME-Classic" || name == "GNOME-Flashback") {
            return TDesktop::Gnome;
        }
        if (name == "KDE") {
            return TDesktop::Kde;
        }
        if (name == "sway") {
            return TDesktop::Sway;
        }
    }
    return SwaySocket ? TDesktop::Sway : TDesktop::Other;
}

} // namespace vel
