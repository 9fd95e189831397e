/*
 * The pure geometry behind the strips' drags, with no window state touched: the caller supplies
 * every rectangle and point and carries out the result. StripMouse sorts each event into one of
 * three cases. A press records the anchor, a hover picks a cursor, and a drag step computes a new
 * hole, through MovedHole for the title strip or ResizedHole for the others. The corner cursor
 * chosen while hovering is what later lets ResizedHole move a second edge.
 */
#include "UnitFrame/HoleDrag.h"

#include "layout/Layout.h"

namespace vel {

namespace {

// Strictly inside: the first row and column of the client area do not count.
bool PointerInside(TPoint P, const TRect& Client) {
    return Client.Top < P.Y && P.Y < Client.Bottom && Client.Left < P.X && P.X < Client.Right;
}

} // namespace

// With W = 276, columns 273 and up are the right end, 4 to 272 the middle, and 0 to 3 the left
// end. Each end gets the diagonal of its own corner: top-left and bottom-right get crSizeNWSE,
// top-right and bottom-left get crSizeNESW.
TCursor EndZoneCursor(TStrip Strip, std::int32_t X, std::int32_t W) {
    const bool top = Strip == TStrip::TopA;
    if (X >= W - 3) {
        return top ? TCursor::crSizeNESW : TCursor::crSizeNWSE;
    }
    if (X > 3) {
        return TCursor::crSizeNS;
    }
    return top ? TCursor::crSizeNWSE : TCursor::crSizeNESW;
}

std::optional<TRect> MovedHole(const TRect& Hole, TPoint Pointer, TPoint Anchor,
                               TPoint FramePointer, const TRect& Client) {
    // The title strip moves with the hole, so each step shifts the hole by how far the pointer has
    // drifted from where it was pressed within the strip.
    const std::int32_t dx = Pointer.X - Anchor.X;
    const std::int32_t dy = Pointer.Y - Anchor.Y;
    if (!PointerInside(FramePointer, Client)) {
        return std::nullopt;
    }
    return TRect{Hole.Left + dx, Hole.Top + dy, Hole.Right + dx, Hole.Bottom + dy};
}

std::optional<TRect> ResizedHole(TStrip Strip, TCursor Cursor, const TRect& Hole,
                                 TPoint FramePointer, const TRect& Client) {
    // The copy keeps every edge the switch does not set.
    TRect r = Hole;
    const TPoint p = FramePointer;
    switch (Strip) {
    case TStrip::TopA:
        r.Top = p.Y;
        // The cursor's diagonal tells which end of the strip was grabbed, and so which side edge
        // moves along with the strip's own edge.
        if (Cursor == TCursor::crSizeNWSE) {
            r.Left = p.X;
        } else if (Cursor == TCursor::crSizeNESW) {
            r.Right = p.X;
        }
        break;
    case TStrip::Bottom:
        r.Bottom = p.Y;
        if (Cursor == TCursor::crSizeNESW) {
            r.Left = p.X;
        } else if (Cursor == TCursor::crSizeNWSE) {
            r.Right = p.X;
        }
        break;
    case TStrip::Left:
        r.Left = p.X;
        break;
    case TStrip::Right:
        r.Right = p.X;
        break;
    case TStrip::Top:
        return std::nullopt; // the title strip moves the hole instead
    }
    // The hole keeps its smallest size each way; 64-bit so that no edge can overflow.
    if (std::int64_t{r.Bottom} - r.Top < MinHoleSize ||
        std::int64_t{r.Right} - r.Left < MinHoleSize) {
        return std::nullopt;
    }
    if (!PointerInside(p, Client)) {
        return std::nullopt;
    }
    return r;
}

TStripMouseResult StripMouse(const TStripMouse& In) {
    TStripMouseResult out;
    // A press only records the anchor, and only while the left button is down.
    if (In.Event == TStripEvent::Down) {
        if (In.LeftDown) {
            out.Anchor = In.Pointer;
        }
        return out;
    }
    // Hovering with the button up only changes the cursor. The side strips get the plain
    // horizontal cursor; the other two pick theirs by column.
    if (!In.LeftDown) {
        switch (In.Strip) {
        case TStrip::Top:
            break; // keeps its four-way cursor
        case TStrip::Left:
        case TStrip::Right:
            out.Cursor = TCursor::crSizeWE;
            break;
        case TStrip::TopA:
        case TStrip::Bottom:
            out.Cursor = EndZoneCursor(In.Strip, In.Pointer.X, In.StripWidth);
            break;
        }
        return out;
    }
    if (In.Strip == TStrip::Top) {
        out.Hole = MovedHole(In.Hole, In.Pointer, In.Anchor, In.FramePointer, In.Client);
    } else {
        out.Hole = ResizedHole(In.Strip, In.Cursor, In.Hole, In.FramePointer, In.Client);
    }
    return out;
}

} // namespace vel
