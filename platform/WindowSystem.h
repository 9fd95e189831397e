// What the window system does not let the program do with its own window,
// told to the user instead of failing silently.
#pragma once

namespace vel {

// After the stay-on-top command: where the window system cannot keep the
// frame on top at the program's request (Wayland), the first time in a run
// an information box tells the user how their desktop does it.
void TellHowToStayOnTop();

} // namespace vel
