// The rules of moving and resizing the hole, and of the hole caption's size.
#include "Check.h"

#include "UnitFrame/HoleDrag.h"

using namespace vel;

namespace {

// A frame client area 800 by 600 and a hole 300 wide and 200 high; TRect is left, top, right,
// bottom, as the expected rectangles show.
const TRect Client{0, 0, 800, 600};
const TRect Hole{100, 100, 400, 300};

// No cursor change at all.
constexpr auto Unchanged = TCursor::crDefault;

} // namespace

// Hovering with the left button up only picks a cursor and never moves the hole or the anchor. The
// title strip leaves the cursor alone, and the side strips always show WE. The top and bottom edge
// strips split by column: X up to 3 is the left end, X from W-3 on is the right end, and anything
// between is the middle. The ends are diagonal, mirrored between top and bottom.
TEST_CASE(hoverCursor) {
    struct TRow {
        const char* Name;
        TStrip Strip;
        int Width;
        int X;
        TCursor Cursor;
    };
    const auto top = TStrip::TopA;
    const auto bottom = TStrip::Bottom;
    // The narrow rows pin the overlap. At W=7, column 4 equals W-3, so there is no middle. At W=6,
    // column 3 is both at most 3 and at least W-3, and the right end wins because it is tested
    // first.
    const TRow rows[] = {
        {"title strip keeps its cursor", TStrip::Top, 276, 2, Unchanged},
        {"left strip", TStrip::Left, 5, 2, TCursor::crSizeWE},
        {"right strip", TStrip::Right, 5, 0, TCursor::crSizeWE},
        {"top: column 0", top, 276, 0, TCursor::crSizeNWSE},
        {"top: column 3 still left end", top, 276, 3, TCursor::crSizeNWSE},
        {"top: column 4 middle", top, 276, 4, TCursor::crSizeNS},
        {"top: W-4 middle", top, 276, 272, TCursor::crSizeNS},
        {"top: W-3 right end", top, 276, 273, TCursor::crSizeNESW},
        {"top: last column", top, 276, 275, TCursor::crSizeNESW},
        {"bottom: column 3 left end", bottom, 276, 3, TCursor::crSizeNESW},
        {"bottom: column 4 middle", bottom, 276, 4, TCursor::crSizeNS},
        {"bottom: W-3 right end", bottom, 276, 273, TCursor::crSizeNWSE},
        {"W=8: column 3 left", bottom, 8, 3, TCursor::crSizeNESW},
        {"W=8: column 4 only middle", bottom, 8, 4, TCursor::crSizeNS},
        {"W=8: column 5 right", bottom, 8, 5, TCursor::crSizeNWSE},
        {"W=7: column 3 left", top, 7, 3, TCursor::crSizeNWSE},
        {"W=7: column 4 right, no middle", top, 7, 4, TCursor::crSizeNESW},
        {"W=6: column 2 left", bottom, 6, 2, TCursor::crSizeNESW},
        {"W=6: column 3 right, tested first", bottom, 6, 3, TCursor::crSizeNWSE},
    };
    for (const TRow& row : rows) {
        ROW(row.Name);
        TStripMouse in;
        in.Strip = row.Strip;
        in.Event = TStripEvent::Move;
        in.LeftDown = false;
        in.Pointer = {row.X, 2};
        in.StripWidth = row.Width;
        // A starting cursor that matches none of the expected ones.
        in.Cursor = TCursor::crVSplit;
        // Whatever the rectangles say, hovering changes none.
        in.Hole = Hole;
        in.Client = Client;
        // FramePointer is Pointer shifted by the hole's top left, the same point in the frame's
        // coordinates.
        in.FramePointer = {Hole.Left + row.X, Hole.Top + 2};
        const TStripMouseResult out = StripMouse(in);
        CHECK(!out.Hole);
        CHECK(!out.Anchor);
        if (row.Cursor == Unchanged) {
            CHECK(!out.Cursor);
        } else {
            CHECK(out.Cursor.has_value());
            CHECK_EQ(*out.Cursor, row.Cursor);
        }
    }
}

// Dragging an edge strip moves edges to the pointer's frame position. The cursor left by hovering
// decides which edges move: bottom with NWSE (its right end) sets right and bottom, bottom with
// NESW (its left end) sets left and bottom, and a cursor that is no size cursor moves only the
// strip's own edge. The new rectangle is refused whole when it would be under 6 pixels wide or
// high, in either dimension whichever strip is dragged. It is also refused when the pointer is on
// column or row 0 or at or past the client's width or height.
TEST_CASE(resize) {
    struct TRow {
        const char* Name;
        TStrip Strip;
        TCursor Cursor;
        TRect Hole;
        TPoint Pointer; // in the frame's client coordinates
        bool Applied;
        TRect Expected;
    };
    const auto B = TStrip::Bottom;
    const auto T = TStrip::TopA;
    const auto L = TStrip::Left;
    const auto R = TStrip::Right;
    const auto ns = TCursor::crSizeNS;
    const auto nwse = TCursor::crSizeNWSE;
    const auto nesw = TCursor::crSizeNESW;
    const auto we = TCursor::crSizeWE;
    // Minimum size traced: dragging the bottom to y 106 leaves 106-100=6 rows and is applied, and
    // y 105 leaves 5 and is refused; dragging the top to 295 leaves 300-295=5 and is refused.
    const TRect h = Hole;
    // The top edge strip lies 15 to 19 pixels below the edge: the first step
    // of "top, first step one pixel sideways" pulls the edge down to the pointer.
    const TRow rows[] = {
        {"bottom", B, ns, h, TPoint{250, 350}, true, TRect{100, 100, 400, 350}},
        {"bottom, right end", B, nwse, h, TPoint{450, 350}, true, TRect{100, 100, 450, 350}},
        {"bottom, left end", B, nesw, h, TPoint{50, 350}, true, TRect{50, 100, 400, 350}},
        {"bottom before any hover: only its edge", B, TCursor::crVSplit, h, TPoint{450, 350}, true,
         TRect{100, 100, 400, 350}},
        {"top, left end", T, nwse, h, TPoint{50, 60}, true, TRect{50, 60, 400, 300}},
        {"top, right end", T, nesw, h, TPoint{450, 60}, true, TRect{100, 60, 450, 300}},
        {"top, middle", T, ns, h, TPoint{450, 60}, true, TRect{100, 60, 400, 300}},
        {"top, first step one pixel sideways", T, TCursor::crVSplit, h, TPoint{201, 117}, true,
         TRect{100, 117, 400, 300}},
        {"left", L, we, h, TPoint{200, 5}, true, TRect{200, 100, 400, 300}},
        {"right", R, we, h, TPoint{700, 590}, true, TRect{100, 100, 700, 300}},
        {"bottom: 6 high", B, ns, h, TPoint{250, 106}, true, TRect{100, 100, 400, 106}},
        {"bottom: 5 high refused", B, ns, h, TPoint{250, 105}, false, TRect{}},
        {"bottom: above the top refused", B, ns, h, TPoint{250, 50}, false, TRect{}},
        {"top: 6 high", T, ns, h, TPoint{250, 294}, true, TRect{100, 294, 400, 300}},
        {"top: 5 high refused", T, ns, h, TPoint{250, 295}, false, TRect{}},
        {"left: 6 wide", L, we, h, TPoint{394, 250}, true, TRect{394, 100, 400, 300}},
        {"left: 5 wide refused", L, we, h, TPoint{395, 250}, false, TRect{}},
        {"right: 6 wide", R, we, h, TPoint{106, 250}, true, TRect{100, 100, 106, 300}},
        {"right: 5 wide refused", R, we, h, TPoint{105, 250}, false, TRect{}},
        {"corner: width fine, height 5, refused whole", B, nwse, h, TPoint{450, 105}, false,
         TRect{}},
        {"corner: height fine, width 5, refused whole", B, nesw, h, TPoint{395, 350}, false,
         TRect{}},
        {"left strip tests the height too", L, we, TRect{100, 100, 400, 105}, TPoint{50, 102},
         false, TRect{}},
        {"column 0 refused", L, we, h, TPoint{0, 200}, false, TRect{}},
        {"column 1 applied", L, we, h, TPoint{1, 200}, true, TRect{1, 100, 400, 300}},
        {"last column applied", R, we, h, TPoint{799, 200}, true, TRect{100, 100, 799, 300}},
        {"client width refused", R, we, h, TPoint{800, 200}, false, TRect{}},
        {"row 0 refused", T, ns, h, TPoint{200, 0}, false, TRect{}},
        {"last row applied", B, ns, h, TPoint{200, 599}, true, TRect{100, 100, 400, 599}},
        {"client height refused", B, ns, h, TPoint{200, 600}, false, TRect{}},
        {"right edge, pointer above the client area", R, we, h, TPoint{500, -3}, false, TRect{}},
    };
    for (const TRow& row : rows) {
        ROW(row.Name);
        TStripMouse in;
        in.Strip = row.Strip;
        in.Event = TStripEvent::Move;
        in.LeftDown = true;
        in.Pointer = {row.Pointer.X - row.Hole.Left, row.Pointer.Y - row.Hole.Bottom}; // not used
        in.StripWidth = row.Hole.Width();
        in.Cursor = row.Cursor;
        in.Hole = row.Hole;
        in.Client = Client;
        in.FramePointer = row.Pointer;
        in.Anchor = {-1000, -1000}; // read by the title strip only
        const TStripMouseResult out = StripMouse(in);
        // A drag reports neither a cursor nor a new anchor; only the hole may change.
        CHECK(!out.Cursor);
        CHECK(!out.Anchor);
        CHECK_EQ(out.Hole.has_value(), row.Applied);
        if (row.Applied) {
            CHECK_EQ(*out.Hole, row.Expected);
        }
    }
}

// Dragging the title strip moves the whole hole by the pointer's offset from the anchor, both in
// strip coordinates, and keeps its size. Anchor (50, 7) and pointer (80, 17) move it by (30, 10)
// to {130, 110, 430, 310}. The hole may end partly outside the client area; only the pointer's
// frame position must lie inside. So strip X -95 is frame column 5 and is allowed, while -100 is
// column 0 and 500 down is row 600, and both are refused.
TEST_CASE(move) {
    struct TRow {
        const char* Name;
        TPoint Anchor;
        TPoint Pointer; // in the title strip's coordinates
        bool Applied;
        TRect Expected;
    };
    // The title strip's origin is the hole's top left, (100, 100).
    const TRow rows[] = {
        {"by the pointer's movement", TPoint{50, 7}, TPoint{80, 17}, true,
         TRect{130, 110, 430, 310}},
        {"no movement", TPoint{50, 7}, TPoint{50, 7}, true, Hole},
        {"partly out of the client area, pointer inside", TPoint{290, 7}, TPoint{-95, 7}, true,
         TRect{-285, 100, 15, 300}},
        {"pointer on column 0 refused", TPoint{50, 7}, TPoint{-100, 7}, false, TRect{}},
        {"pointer on row 0 refused", TPoint{50, 7}, TPoint{50, -100}, false, TRect{}},
        {"pointer on the last column", TPoint{50, 7}, TPoint{699, 7}, true,
         TRect{749, 100, 1049, 300}},
        {"pointer past the last row refused", TPoint{50, 7}, TPoint{50, 500}, false, TRect{}},
    };
    for (const TRow& row : rows) {
        ROW(row.Name);
        TStripMouse in;
        in.Strip = TStrip::Top;
        in.Event = TStripEvent::Move;
        in.LeftDown = true;
        in.Pointer = row.Pointer;
        in.StripWidth = Hole.Width();
        in.Cursor = TCursor::crSizeAll;
        in.Hole = Hole;
        in.Client = Client;
        in.FramePointer = {Hole.Left + row.Pointer.X, Hole.Top + row.Pointer.Y};
        in.Anchor = row.Anchor;
        const TStripMouseResult out = StripMouse(in);
        CHECK(!out.Cursor);
        CHECK(!out.Anchor); // a drag never moves the anchor
        CHECK_EQ(out.Hole.has_value(), row.Applied);
        if (row.Applied) {
            CHECK_EQ(*out.Hole, row.Expected);
        }
    }
}

// The rows match integer division of the hole's height by five: 201 and 204 give 40, 205 gives 41,
// 5 gives 1, and 4 or 0 give 0.
TEST_CASE(captionSize) {
    struct TRow {
        const char* Name;
        int Height;
        int Size;
    };
    const TRow rows[] = {
        {"stored hole", 201, 40}, {"204 still 40", 204, 40}, {"205", 205, 41}, {"5", 5, 1},
        {"below 5", 4, 0},        {"empty", 0, 0},
    };
    for (const TRow& row : rows) {
        ROW(row.Name);
        CHECK_EQ(HoleCaptionSize(row.Height), row.Size);
    }
}

// Pressing the left button on any strip records the pointer as the anchor and changes nothing
// else; another button, with LeftDown false, gives an empty result. The middle member is the only
// one a TPoint fits, so it is the anchor.
TEST_CASE(press) {
    for (TStrip strip : {TStrip::Top, TStrip::TopA, TStrip::Bottom, TStrip::Left, TStrip::Right}) {
        // The row is labelled by the strip's numeric value.
        ROW(std::to_string(static_cast<int>(strip)));
        TStripMouse in;
        in.Strip = strip;
        in.Event = TStripEvent::Down;
        in.Pointer = {12, 3};
        in.Cursor = TCursor::crSizeNWSE;
        in.Hole = Hole;
        in.Client = Client;
        in.LeftDown = true;
        // Comparing the whole result also checks that the hole and the cursor stay empty.
        CHECK(StripMouse(in) == (TStripMouseResult{std::nullopt, TPoint{12, 3}, std::nullopt}));
        in.LeftDown = false; // another button
        CHECK(StripMouse(in) == TStripMouseResult{});
    }
}
