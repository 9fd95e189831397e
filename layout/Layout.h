// The rules of a stored layout: its twelve keys, each row's default and how a
// value read from a file is made fit for the frame.
#pragma once

#include "platform/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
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
inline constexpr std::int32_t MaxLayoutSize = 32767;
inline constexpr std::int32_t MinLayoutCoordinate = -32768;
inline constexpr std::int32_t MaxLayoutCoordinate = 32767;

// A loaded frame's client area keeps room each way for the smallest hole with a
// black band around it as thick as the hole's top strip: enough to see the
// frame, to find the hole and to take hold of either with the pointer. Under a
// window manager its title bar and borders come on top of that.
inline constexpr std::int32_t FrameGripSize = 15;
inline constexpr std::int32_t MinFrameClientSize = MinHoleSize + 2 * FrameGripSize;

// The outer sizes a loaded frame may have: X is the width, Y the height.
struct TFrameSizeRange {
    TPoint Min{MinFrameClientSize, MinFrameClientSize};
    TPoint Max{MaxLayoutSize, MaxLayoutSize};
    friend bool operator==(const TFrameSizeRange&, const TFrameSizeRange&) = default;
};

// The range for a frame whose window-manager frame adds Extents (the sum of
// the borders: left and right in X, top and bottom in Y) to its client area,
// on a virtual desktop (the union of all screens) of size Desktop; a desktop
// of size 0 is not known and leaves the sizes up to MaxLayoutSize. Where the
// smallest frame does not fit the desktop, the smallest frame wins.
[[nodiscard]] TFrameSizeRange FrameSizeRange(TPoint Extents, TPoint Desktop);

// A row's default when reading: alignment 0, form style 0 and border style 2
// (sizeable); every other row keeps the frame's or the hole's current value.
[[nodiscard]] std::int32_t LayoutRowDefault(std::size_t Row, std::int32_t Current);

// A value read for a row, made fit: an ordinal outside its enumeration takes
// the row's default; the frame's sizes are kept within Frame, the hole's
// raised to MinHoleSize and lowered to MaxLayoutSize; coordinates are kept
// within the addressable range. The default itself is taken as it is: it is
// what the frame has already.
[[nodiscard]] std::int32_t FitLayoutValue(std::size_t Row, std::int32_t Value, std::int32_t Default,
                                          const TFrameSizeRange& Frame);

// Where a frame goes after loading: a frame that lies wholly outside every
// work area (a layout from a screen that is gone) moves to the top-left corner
// of the primary work area (the first one); any other frame, partly off screen
// included, stays where it is, and so does every frame when no screen is known.
[[nodiscard]] TPoint FramePositionOnScreens(const TRect& Frame,
                                            const std::vector<TRect>& WorkAreas);

// The largest file loaded as a layout. The program writes some 200 bytes;
// comments added by hand, or a settings file with a long recent list opened
// as a layout, stay far below this. A larger file is something else chosen
// by mistake (a video, an image).
inline constexpr std::size_t MaxLayoutFileSize = std::size_t{1024} * 1024;

// Whether the bytes of a file can be those of a layout file: at most
// MaxLayoutFileSize of them, and text. Text is UTF-16 after its byte order
// mark, or else bytes of any 8-bit or multibyte code (UTF-8, Shift_JIS...),
// with no control character but tab, line feed, vertical tab, form feed and
// carriage return (and one Ctrl+Z at the very end, which old editors add).
// A text without a single key is a layout all the same: each row then
// takes its default.
[[nodiscard]] bool IsLayoutText(const std::string& Bytes);

} // namespace vel
