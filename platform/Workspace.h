// Workspace coordinates: where the window system keeps the place a maximised
// or minimised window goes back to. They are screen coordinates measured from
// the corner of the work area of the screen the window is on, so a taskbar on
// the left or at the top of that screen moves them against screen pixels.
#pragma once

#include "platform/Types.h"

#include <vector>

namespace vel {

// A screen: the whole of it and its work area (without taskbars), in screen pixels.
struct TScreenAreas {
    TRect Monitor;
    TRect Work;
};

// The screen a rectangle is on: the one it overlaps most; when it overlaps
// none, the first (the primary screen). Null when no screen is known.
[[nodiscard]] const TScreenAreas* ScreenOf(const TRect& R,
                                           const std::vector<TScreenAreas>& Screens);

// A rectangle from workspace to screen coordinates and back, by the work area
// of the screen it is on; unchanged when no screen is known.
[[nodiscard]] TRect WorkspaceToScreen(const TRect& R, const std::vector<TScreenAreas>& Screens);
[[nodiscard]] TRect ScreenToWorkspace(const TRect& R, const std::vector<TScreenAreas>& Screens);

} // namespace vel
