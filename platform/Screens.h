// The screens the frame can be placed on.
#pragma once

#include "platform/Types.h"

#include <vector>

namespace vel {

// Each screen's work area (without panels and docks) in screen pixels, the
// primary screen first; empty when no screen is known.
[[nodiscard]] std::vector<TRect> ScreenWorkAreas();

// The virtual desktop: the smallest rectangle that holds every screen whole,
// panels included; empty when no screen is known.
[[nodiscard]] TRect VirtualDesktop();

} // namespace vel
