// Moving and resizing the hole by its five strips, without the window system:
// each mouse event on a strip becomes a new cursor, a new anchor, a new hole
// rectangle, or nothing.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <optional>

namespace vel {

enum class TStrip { Top, TopA, Bottom, Left, Right };
enum class TStripEvent { Down, Move };

// What a strip's mouse handler knows when it runs. The rectangles and the
// pointer in the frame's coordinates matter only while the left button is down.
struct TStripMouse {
    TStrip Strip = TStrip::Top;
    TStripEvent Event = TStripEvent::Move;
    bool LeftDown = false;
    TPoint Pointer;      // in the strip's client coordinates
    TPoint FramePointer; // the same point in the frame's client coordinates
    std::int32_t StripWidth = 0;
    TCursor Cursor = TCursor::crDefault; // the strip's cursor now
    TRect Hole;                          // in the frame's client coordinates
    TRect Client;                        // the frame's client rectangle
    TPoint Anchor;                       // the title strip's anchor
};

struct TStripMouseResult {
    std::optional<TCursor> Cursor; // for the strip
    std::optional<TPoint> Anchor;  // for the strip's own anchor
    std::optional<TRect> Hole;     // the hole's new rectangle
    friend bool operator==(const TStripMouseResult&, const TStripMouseResult&) = default;
};

// The cursor of the top edge or bottom strip at column X of a strip W wide:
// the right end (last three columns) is tested first, then the middle
// (X > 3), and the left end is the four columns 0 to 3.
[[nodiscard]] TCursor EndZoneCursor(TStrip Strip, std::int32_t X, std::int32_t W);

// The hole shifted by the pointer's movement from the title strip's anchor,
// or none when the pointer is not strictly inside the client area.
[[nodiscard]] std::optional<TRect> MovedHole(const TRect& Hole, TPoint Pointer, TPoint Anchor,
                                             TPoint FramePointer, const TRect& Client);

// The hole with the strip's edge (and, by the strip's cursor, a corner's
// second edge) set to the pointer, or none when the hole would be 5 pixels
// or less in either dimension or the pointer is not strictly inside the
// client area.
[[nodiscard]] std::optional<TRect> ResizedHole(TStrip Strip, TCursor Cursor, const TRect& Hole,
                                               TPoint FramePointer, const TRect& Client);

// One mouse event on a strip.
[[nodiscard]] TStripMouseResult StripMouse(const TStripMouse& In);

// The hole caption's size in points for a hole of the given height.
[[nodiscard]] constexpr std::int32_t HoleCaptionSize(std::int32_t HoleHeight) {
    return HoleHeight / 5;
}

} // namespace vel
