// The desktop named by XDG_CURRENT_DESKTOP, or by sway's socket.
#include "Check.h"

#include "platform/Desktops.h"

using namespace vel;

TEST_CASE(desktopFromName) {
    struct TRow {
        const char* Name;
        const char* Value;
        bool SwaySocket;
        TDesktop Expected;
    };
    // The rows show that the value is split at colons and each entry is matched whole ("NOTGNOME"
    // is Other). They also show that sway's socket decides only when the name itself names no
    // known desktop.
    const TRow rows[] = {
        {"GNOME", "GNOME", false, TDesktop::Gnome},
        {"Ubuntu's GNOME", "ubuntu:GNOME", false, TDesktop::Gnome},
        {"GNOME Classic", "GNOME-Classic:GNOME", false, TDesktop::Gnome},
        {"KDE Plasma", "KDE", false, TDesktop::Kde},
        {"sway", "sway", false, TDesktop::Sway},
        {"unset", "", false, TDesktop::Other},
        {"a name that only contains GNOME", "NOTGNOME", false, TDesktop::Other},
        {"unset, sway's socket given", "", true, TDesktop::Sway},
        {"GNOME's name beside sway's socket", "GNOME", true, TDesktop::Gnome},
    };
    for (const TRow& row : rows) {
        ROW(row.Name);
        // On failure, Show prints the enum as its number.
        CHECK_EQ(DesktopFromName(row.Value, row.SwaySocket), row.Expected);
    }
}
