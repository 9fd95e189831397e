// Which window system the program runs on. The frame places its own window,
// keeps it on top and shapes its input, which only X11 allows; on a Wayland
// desktop it runs through XWayland.
#pragma once

namespace vel {

enum class TSessionChoice {
    X11,        // run on the X display (XWayland under Wayland)
    WaylandBox, // no X display: say so in a box on the Wayland display
    Console     // no X display and no usable Wayland display: say so on stderr
};

[[nodiscard]] TSessionChoice ChooseSession(bool HasXDisplay, bool HasWaylandDisplay,
                                           bool WaylandPluginInstalled);

// Before the application object exists: points Qt at the X11 platform, unless
// the environment chose another one that is not Wayland. Without an X display
// it tells the user why the program cannot run, and the program ends with
// exit code 0.
void ChooseWindowSystem();

} // namespace vel
