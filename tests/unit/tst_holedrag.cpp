// The rules of moving and resizing the hole, and of the hole caption's size.
#include "UnitFrame/HoleDrag.h"

#include "unit/support/Printers.h"

#include <QtTest>

using namespace vel;

// Registered so these types can serve as QTest data columns.
Q_DECLARE_METATYPE(vel::TRect)
Q_DECLARE_METATYPE(vel::TPoint)
Q_DECLARE_METATYPE(vel::TCursor)
Q_DECLARE_METATYPE(vel::TStrip)

namespace {

// An 800x600 client area with a 300x200 hole at (100, 100), shared by most rows.
const TRect Client{0, 0, 800, 600};
const TRect Hole{100, 100, 400, 300};

// No cursor change at all.
constexpr auto Unchanged = TCursor::crDefault;

} // namespace

// Drives StripMouse directly. It takes a TStripMouse describing the strip, the event, the button
// and the pointer, and returns optional new hole, anchor and cursor values, each absent when
// nothing changes.
class TestHoleDrag : public QObject {
    Q_OBJECT

private slots:
    // ---- the rules -----------------------------------------------------------

    void hoverCursor_data() {
        // Left and Right always give crSizeWE, and Top gives no cursor. On TopA and Bottom,
        // columns up to 3 are the left end, columns from W-3 are the right end, and the rest is
        // the middle. Bottom mirrors TopA's diagonals. The right end is tested first: for W=6,
        // column 3 satisfies both tests and gets the right-end cursor. For W=7, no column is left
        // for the middle.
        QTest::addColumn<TStrip>("strip");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("x");
        QTest::addColumn<TCursor>("cursor");
        const auto top = TStrip::TopA;
        const auto bottom = TStrip::Bottom;
        QTest::newRow("title strip keeps its cursor") << TStrip::Top << 276 << 2 << Unchanged;
        QTest::newRow("left strip") << TStrip::Left << 5 << 2 << TCursor::crSizeWE;
        QTest::newRow("right strip") << TStrip::Right << 5 << 0 << TCursor::crSizeWE;
        QTest::newRow("top: column 0") << top << 276 << 0 << TCursor::crSizeNWSE;
        QTest::newRow("top: column 3 still left end") << top << 276 << 3 << TCursor::crSizeNWSE;
        QTest::newRow("top: column 4 middle") << top << 276 << 4 << TCursor::crSizeNS;
        QTest::newRow("top: W-4 middle") << top << 276 << 272 << TCursor::crSizeNS;
        QTest::newRow("top: W-3 right end") << top << 276 << 273 << TCursor::crSizeNESW;
        QTest::newRow("top: last column") << top << 276 << 275 << TCursor::crSizeNESW;
        QTest::newRow("bottom: column 3 left end") << bottom << 276 << 3 << TCursor::crSizeNESW;
        QTest::newRow("bottom: column 4 middle") << bottom << 276 << 4 << TCursor::crSizeNS;
        QTest::newRow("bottom: W-3 right end") << bottom << 276 << 273 << TCursor::crSizeNWSE;
        QTest::newRow("W=8: column 3 left") << bottom << 8 << 3 << TCursor::crSizeNESW;
        QTest::newRow("W=8: column 4 only middle") << bottom << 8 << 4 << TCursor::crSizeNS;
        QTest::newRow("W=8: column 5 right") << bottom << 8 << 5 << TCursor::crSizeNWSE;
        QTest::newRow("W=7: column 3 left") << top << 7 << 3 << TCursor::crSizeNWSE;
        QTest::newRow("W=7: column 4 right, no middle") << top << 7 << 4 << TCursor::crSizeNESW;
        QTest::newRow("W=6: column 2 left") << bottom << 6 << 2 << TCursor::crSizeNESW;
        QTest::newRow("W=6: column 3 right, tested first")
            << bottom << 6 << 3 << TCursor::crSizeNWSE;
    }
    void hoverCursor() {
        QFETCH(TStrip, strip);
        QFETCH(int, width);
        QFETCH(int, x);
        QFETCH(TCursor, cursor);
        TStripMouse in;
        in.Strip = strip;
        in.Event = TStripEvent::Move;
        in.LeftDown = false;
        in.Pointer = {x, 2};
        in.StripWidth = width;
        // The starting cursor matches none of the expected ones, so any returned cursor is a real
        // change.
        in.Cursor = TCursor::crVSplit;
        // Whatever the rectangles say, hovering changes none.
        in.Hole = Hole;
        in.Client = Client;
        // The frame pointer is consistent with the strip pointer, though hovering ignores it.
        in.FramePointer = {Hole.Left + x, Hole.Top + 2};
        const TStripMouseResult out = StripMouse(in);
        QVERIFY(!out.Hole);
        QVERIFY(!out.Anchor);
        if (cursor == Unchanged) {
            QVERIFY(!out.Cursor);
        } else {
            QVERIFY(out.Cursor);
            QCOMPARE(*out.Cursor, cursor);
        }
    }

    // Bottom moves the bottom edge to the pointer's Y, and TopA moves the top edge. A diagonal
    // cursor also moves the matching side to the pointer's X, while any other cursor moves only
    // the strip's own edge. A result under 6 pixels in either dimension, or a pointer not strictly
    // inside 1..799 by 1..599, refuses the whole change.
    void resize_data() {
        QTest::addColumn<TStrip>("strip");
        QTest::addColumn<TCursor>("cursor");
        QTest::addColumn<TRect>("hole");
        QTest::addColumn<TPoint>("pointer"); // in the frame's client coordinates
        QTest::addColumn<bool>("applied");
        QTest::addColumn<TRect>("expected");
        const auto B = TStrip::Bottom;
        const auto T = TStrip::TopA;
        const auto L = TStrip::Left;
        const auto R = TStrip::Right;
        const auto ns = TCursor::crSizeNS;
        const auto nwse = TCursor::crSizeNWSE;
        const auto nesw = TCursor::crSizeNESW;
        const auto we = TCursor::crSizeWE;
        const TRect h = Hole;
        QTest::newRow("bottom") << B << ns << h << TPoint{250, 350} << true
                                << TRect{100, 100, 400, 350};
        QTest::newRow("bottom, right end")
            << B << nwse << h << TPoint{450, 350} << true << TRect{100, 100, 450, 350};
        QTest::newRow("bottom, left end")
            << B << nesw << h << TPoint{50, 350} << true << TRect{50, 100, 400, 350};
        QTest::newRow("bottom before any hover: only its edge")
            << B << TCursor::crVSplit << h << TPoint{450, 350} << true << TRect{100, 100, 400, 350};
        QTest::newRow("top, left end")
            << T << nwse << h << TPoint{50, 60} << true << TRect{50, 60, 400, 300};
        QTest::newRow("top, right end")
            << T << nesw << h << TPoint{450, 60} << true << TRect{100, 60, 450, 300};
        QTest::newRow("top, middle")
            << T << ns << h << TPoint{450, 60} << true << TRect{100, 60, 400, 300};
        // The top edge strip lies 15 to 19 pixels below the edge: the first
        // step pulls the edge down to the pointer.
        QTest::newRow("top, first step one pixel sideways")
            << T << TCursor::crVSplit << h << TPoint{201, 117} << true << TRect{100, 117, 400, 300};
        QTest::newRow("left") << L << we << h << TPoint{200, 5} << true
                              << TRect{200, 100, 400, 300};
        QTest::newRow("right") << R << we << h << TPoint{700, 590} << true
                               << TRect{100, 100, 700, 300};
        // The hole keeps at least 6 pixels each way.
        QTest::newRow("bottom: 6 high")
            << B << ns << h << TPoint{250, 106} << true << TRect{100, 100, 400, 106};
        QTest::newRow("bottom: 5 high refused")
            << B << ns << h << TPoint{250, 105} << false << TRect{};
        QTest::newRow("bottom: above the top refused")
            << B << ns << h << TPoint{250, 50} << false << TRect{};
        QTest::newRow("top: 6 high")
            << T << ns << h << TPoint{250, 294} << true << TRect{100, 294, 400, 300};
        QTest::newRow("top: 5 high refused")
            << T << ns << h << TPoint{250, 295} << false << TRect{};
        QTest::newRow("left: 6 wide")
            << L << we << h << TPoint{394, 250} << true << TRect{394, 100, 400, 300};
        QTest::newRow("left: 5 wide refused")
            << L << we << h << TPoint{395, 250} << false << TRect{};
        QTest::newRow("right: 6 wide")
            << R << we << h << TPoint{106, 250} << true << TRect{100, 100, 106, 300};
        QTest::newRow("right: 5 wide refused")
            << R << we << h << TPoint{105, 250} << false << TRect{};
        QTest::newRow("corner: width fine, height 5, refused whole")
            << B << nwse << h << TPoint{450, 105} << false << TRect{};
        QTest::newRow("corner: height fine, width 5, refused whole")
            << B << nesw << h << TPoint{395, 350} << false << TRect{};
        QTest::newRow("left strip tests the height too")
            << L << we << TRect{100, 100, 400, 105} << TPoint{50, 102} << false << TRect{};
        // The pointer must lie strictly inside the client area.
        QTest::newRow("column 0 refused") << L << we << h << TPoint{0, 200} << false << TRect{};
        QTest::newRow("column 1 applied")
            << L << we << h << TPoint{1, 200} << true << TRect{1, 100, 400, 300};
        QTest::newRow("last column applied")
            << R << we << h << TPoint{799, 200} << true << TRect{100, 100, 799, 300};
        QTest::newRow("client width refused")
            << R << we << h << TPoint{800, 200} << false << TRect{};
        QTest::newRow("row 0 refused") << T << ns << h << TPoint{200, 0} << false << TRect{};
        QTest::newRow("last row applied")
            << B << ns << h << TPoint{200, 599} << true << TRect{100, 100, 400, 599};
        QTest::newRow("client height refused")
            << B << ns << h << TPoint{200, 600} << false << TRect{};
        QTest::newRow("right edge, pointer above the client area")
            << R << we << h << TPoint{500, -3} << false << TRect{};
    }
    void resize() {
        QFETCH(TStrip, strip);
        QFETCH(TCursor, cursor);
        QFETCH(TRect, hole);
        QFETCH(TPoint, pointer);
        QFETCH(bool, applied);
        QFETCH(TRect, expected);
        TStripMouse in;
        in.Strip = strip;
        in.Event = TStripEvent::Move;
        in.LeftDown = true;
        in.Pointer = {pointer.X - hole.Left, pointer.Y - hole.Bottom}; // not used
        // Hovering already chose the corner or middle cursor, so the strip width plays no part
        // during a drag.
        in.StripWidth = hole.Width();
        in.Cursor = cursor;
        in.Hole = hole;
        in.Client = Client;
        in.FramePointer = pointer;
        in.Anchor = {-1000, -1000}; // read by the title strip only
        const TStripMouseResult out = StripMouse(in);
        // A drag only reports a hole, never a cursor or an anchor change.
        QVERIFY(!out.Cursor);
        QVERIFY(!out.Anchor);
        QCOMPARE(out.Hole.has_value(), applied);
        if (applied) {
            QCOMPARE(*out.Hole, expected);
        }
    }

    // The hole shifts by the pointer minus the anchor, both in title-strip coordinates. Anchor
    // (50, 7) with pointer (80, 17) shifts by (30, 10). The frame pointer, hole origin plus
    // pointer, must lie strictly inside the client area. Pointer (-100, 7) gives frame x 0 and is
    // refused, while (699, 7) gives x 799 and shifts the left edge to 749. The hole itself may
    // leave the client area.
    void move_data() {
        QTest::addColumn<TPoint>("anchor");
        QTest::addColumn<TPoint>("pointer"); // in the title strip's coordinates
        QTest::addColumn<bool>("applied");
        QTest::addColumn<TRect>("expected");
        // The title strip's origin is the hole's top left, (100, 100).
        QTest::newRow("by the pointer's movement")
            << TPoint{50, 7} << TPoint{80, 17} << true << TRect{130, 110, 430, 310};
        QTest::newRow("no movement") << TPoint{50, 7} << TPoint{50, 7} << true << Hole;
        QTest::newRow("partly out of the client area, pointer inside")
            << TPoint{290, 7} << TPoint{-95, 7} << true << TRect{-285, 100, 15, 300};
        QTest::newRow("pointer on column 0 refused")
            << TPoint{50, 7} << TPoint{-100, 7} << false << TRect{};
        QTest::newRow("pointer on row 0 refused")
            << TPoint{50, 7} << TPoint{50, -100} << false << TRect{};
        QTest::newRow("pointer on the last column")
            << TPoint{50, 7} << TPoint{699, 7} << true << TRect{749, 100, 1049, 300};
        QTest::newRow("pointer past the last row refused")
            << TPoint{50, 7} << TPoint{50, 500} << false << TRect{};
    }
    void move() {
        QFETCH(TPoint, anchor);
        QFETCH(TPoint, pointer);
        QFETCH(bool, applied);
        QFETCH(TRect, expected);
        TStripMouse in;
        in.Strip = TStrip::Top;
        in.Event = TStripEvent::Move;
        in.LeftDown = true;
        in.Pointer = pointer;
        in.StripWidth = Hole.Width();
        in.Cursor = TCursor::crSizeAll;
        in.Hole = Hole;
        in.Client = Client;
        // The title strip's origin is the hole's top left, so the frame pointer is that origin
        // plus the strip pointer.
        in.FramePointer = {Hole.Left + pointer.X, Hole.Top + pointer.Y};
        in.Anchor = anchor;
        const TStripMouseResult out = StripMouse(in);
        QVERIFY(!out.Cursor);
        QVERIFY(!out.Anchor); // a drag never moves the anchor
        QCOMPARE(out.Hole.has_value(), applied);
        if (applied) {
            QCOMPARE(*out.Hole, expected);
        }
    }

    // The caption size is the hole height divided by 5, truncated: 204/5=40.8→40, 205→41, 4→0.
    void captionSize_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("size");
        QTest::newRow("stored hole") << 201 << 40;
        QTest::newRow("204 still 40") << 204 << 40;
        QTest::newRow("205") << 205 << 41;
        QTest::newRow("5") << 5 << 1;
        QTest::newRow("below 5") << 4 << 0;
        QTest::newRow("empty") << 0 << 0;
    }
    void captionSize() {
        QFETCH(int, height);
        QFETCH(int, size);
        QCOMPARE(HoleCaptionSize(height), size);
    }

    // A press on any strip, with any cursor, stores the pointer as the anchor and changes neither
    // hole nor cursor; a press with another button changes nothing at all.
    void press() {
        for (TStrip strip :
             {TStrip::Top, TStrip::TopA, TStrip::Bottom, TStrip::Left, TStrip::Right}) {
            TStripMouse in;
            in.Strip = strip;
            in.Event = TStripEvent::Down;
            in.Pointer = {12, 3};
            in.Cursor = TCursor::crSizeNWSE;
            in.Hole = Hole;
            in.Client = Client;
            in.LeftDown = true;
            QCOMPARE(StripMouse(in),
                     (TStripMouseResult{std::nullopt, TPoint{12, 3}, std::nullopt}));
            in.LeftDown = false; // another button
            QCOMPARE(StripMouse(in), TStripMouseResult{});
        }
    }
};

QTEST_MAIN(TestHoleDrag)
#include "tst_holedrag.moc"
