// Choosing an item of the frame's popup menu by its caption, with the
// keyboard: the same keys reach it on Qt (X11 and Wayland) and under Wine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vel::xharness {

class XServer;

// The keys that walk the popup menu, just opened and with nothing selected,
// to the item with this caption: Down to each item in turn (lines are
// skipped), Right into a submenu, which selects its first item. Every item
// above the one chosen must be shown (the recent files below the exit
// command are hidden while unused). Empty when no item has the caption.
[[nodiscard]] std::vector<std::string> MenuWalk(std::string_view Caption);

// Presses the keys of MenuWalk; false, and nothing pressed, when no item has the caption.
[[nodiscard]] bool WalkMenuTo(XServer& Server, std::string_view Caption);

} // namespace vel::xharness
