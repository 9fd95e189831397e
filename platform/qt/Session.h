// Which window system the program runs on: a Wayland desktop gets a native
// Wayland client (Qt's wayland platform), an X11 session the X11 one; a user
// who wants XWayland on a Wayland desktop asks for it with QT_QPA_PLATFORM=xcb.
#pragma once

namespace vel {

enum class TSessionChoice {
    Wayland, // a native client of the Wayland compositor
    X11,     // run on the X display
    Console  // neither display can be used: say so on stderr
};

[[nodiscard]] TSessionChoice ChooseSession(bool HasXDisplay, bool HasWaylandDisplay,
                                           bool WaylandPluginInstalled);

// Before the application object exists: points Qt at the Wayland platform
// when the compositor can be reached and Qt's Wayland plugin is installed,
// else at the X11 one, unless the environment chose another platform that is
// not Wayland. Without either display it tells the user why the program
// cannot run, and the program ends with exit code 0.
void ChooseWindowSystem();

} // namespace vel
