// The rules of a stored layout: its twelve keys, each row's default and how a
// value read from a file is made fit for the frame.
#pragma once

#include "platform/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vel {

struct TLayoutRow {
    const char* Section;
    const char* Ident;
};

// The keys in the order in which they are written, read and applied.
enum TLayoutRowIndex : std::size_t {
    lrAlign,
    lrFormStyle,
    lrWindowState,
    lrBorderStyle,
    lrTop,
    lrLeft,
    lrHeight,
    lrWidth,
    lrHoleTop,
    lrHoleLeft,
    lrHoleHeight,
    lrHoleWidth,
    lrCount
};

inline constexpr std::array<TLayoutRow, lrCount> LayoutRows{{
    {"Window", "Align"},
    {"Window", "FormStyle"},
    {"Window", "WindowState"},
    {"Window", "BorderStyle"},
    {"Position", "Top"},
    {"Position", "Left"},
    {"Position", "Height"},
    {"Position", "Width"},
    {"PanelHole", "Top"},
    {"PanelHole", "Left"},
    {"PanelHole", "Height"},
    {"PanelHole", "Width"},
}};

// The hole keeps at least the size a drag allows; nothing grows beyond what a
// window can be; coordinates stay within what the window system can address.
inline constexpr std::int32_t MinHoleSize = 6;
inline constexpr std::int32_t MinFrameSize = 1;
inline constexpr std::int32_t MaxLayoutSize = 32767;
inline constexpr std::int32_t MinLayoutCoordinate = -32768;
inline constexpr std::int32_t MaxLayoutCoordinate = 32767;

// A row's default when reading: alignment 0, form style 0 and border style 2
// (sizeable); every other row keeps the frame's or the hole's current value.
[[nodiscard]] std::int32_t LayoutRowDefault(std::size_t Row, std::int32_t Current);

// A value read for a row, made fit: an ordinal outside its enumeration takes
// the row's default; sizes are raised to their smallest and lowered to
// MaxLayoutSize; coordinates are kept within the addressable range. The
// default itself is taken as it is: it is what the frame has already.
[[nodiscard]] std::int32_t FitLayoutValue(std::size_t Row, std::int32_t Value,
                                          std::int32_t Default);

// Where a frame goes after loading: a frame that lies wholly outside every
// work area (a layout from a screen that is gone) moves to the top-left corner
// of the primary work area (the first one); any other frame, partly off screen
// included, stays where it is, and so does every frame when no screen is known.
[[nodiscard]] TPoint FramePositionOnScreens(const TRect& Frame,
                                            const std::vector<TRect>& WorkAreas);

} // namespace vel
