// Internal: how the program ends with the session on Linux. SIGTERM, SIGHUP
// and SIGINT (a logout, a closed terminal, Ctrl+C) quit it as its own exit
// does; the loss of the display (the X server or the Wayland compositor gone)
// runs the forms' destroy handlers at once, from what the program holds,
// before Qt ends the process.
#pragma once

namespace vel {

// Once the application object exists.
void WatchSessionEnd();

// A quit was asked for: the event loops, modal ones too, are left, and none
// starts again.
[[nodiscard]] bool QuitRequested();
// Asks for that quit.
void RequestQuit();

// The connection to the display is gone: nothing may be asked of the window
// system any more, and what it told before is all there is.
[[nodiscard]] bool DisplayLost();

} // namespace vel
