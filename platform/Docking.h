// Docking: the children aligned to an edge or to the client area take their
// places in the parent's client rectangle: top and bottom first, then left
// and right, and what is left over goes to those aligned to the client area.
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vel {

// A child as docking sees it: its alignment, whether it shows, and its bounds
// in the parent's client coordinates.
struct TDockSlot {
    TAlign Align = TAlign::alNone;
    bool Visible = true;
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// Where a docked child goes: its index among the children and its new bounds.
struct TDockPlace {
    std::size_t Index = 0;
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    friend bool operator==(const TDockPlace&, const TDockPlace&) = default;
};

// The new places of the visible docked children, in the order they are to be
// given. Children on the same edge keep their order along it (the one
// nearest the edge stays nearest); a child keeps its own height on the top
// or bottom and its own width on the left or right, and no size goes below 0.
[[nodiscard]] std::vector<TDockPlace> DockPlaces(const TRect& Client,
                                                 const std::vector<TDockSlot>& Children);

} // namespace vel
