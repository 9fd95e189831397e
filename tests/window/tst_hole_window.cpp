// Moving and resizing the hole with the mouse, and the adjusting look, on a
// real X server with no window manager: everything is read back from the
// screen's pixels.
#include "Printers.h"
#include "harness/Velframe.h"

#include <QtTest>

#include <memory>

using namespace vel::xharness;

namespace {

constexpr Rgb Black = 0x000000;
constexpr Rgb Navy = 0x000080;
constexpr Rgb White = 0xFFFFFF;

// The hole placed by the default proportions of the frame's outer size, in
// root coordinates: with the designed client size 555 x 393 and no window
// manager (client coordinates are the root's), (83, 58, 388, 235). Under Wine
// the outer size holds the title bar and borders that Wine draws.
Rect StartHoleOf(const Rect& Client, const Rect& Outer) {
    return {Client.X + Outer.W * 15 / 100, Client.Y + Outer.H * 15 / 100, Outer.W * 70 / 100,
            Outer.H * 60 / 100};
}

Rect InteriorOf(const Rect& Hole) {
    return {Hole.X + 5, Hole.Y + 20, Hole.W - 10, Hole.H - 25};
}

// Normal look: black frame and strips, the root's colour in the interior.
// Adjusting look: the root's colour all around the hole, navy strips (white
// caption type on the title strip), the interior the root's colour or the
// black type of the hole's caption.
PixelMismatch CompareLook(const Image& Screen, const Rect& Client, const Rect& Hole, Rgb Root,
                          bool Adjusting) {
    const Rect interior = InteriorOf(Hole);
    const Rect title{Hole.X, Hole.Y, Hole.W, 15};
    return CheckPixels(Screen, [&](int X, int Y, Rgb Got) -> const char* {
        if (!Client.Contains(X, Y)) {
            return Got == Root ? nullptr : "outside the frame";
        }
        if (interior.W > 0 && interior.H > 0 && interior.Contains(X, Y)) {
            return Got == Root || (Adjusting && Got == Black) ? nullptr : "interior";
        }
        if (Hole.Contains(X, Y)) {
            const bool ok =
                Adjusting ? (Got == Navy || (title.Contains(X, Y) && Got == White)) : Got == Black;
            return ok ? nullptr : "strip";
        }
        return Got == (Adjusting ? Root : Black) ? nullptr : "frame";
    });
}

} // namespace

class TestHoleWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> Server;
    std::unique_ptr<Velframe> Program;
    Rect Client;
    Rect StartHole;

    // Moves the pointer to a point in a few steps, as a hand does.
    void MoveTo(int X, int Y) {
        const Point from = Server->PointerPosition();
        for (int i = 1; i <= 4; ++i) {
            Server->MovePointer(from.X + (X - from.X) * i / 4, from.Y + (Y - from.Y) * i / 4);
        }
    }

    // Waits until the screen shows the look with the hole at Hole.
    void ExpectLook(const Rect& Hole, bool Adjusting) {
        // A margin around the frame, but under Wine that is Wine's own frame.
        const int margin = UnderWine() ? 0 : 2;
        const Rect area{Client.X - margin, Client.Y - margin, Client.W + 2 * margin,
                        Client.H + 2 * margin};
        PixelMismatch last;
        const bool shown = WaitFor([&] {
            last = CompareLook(Server->Grab(area), Client, Hole, Server->RootColor(), Adjusting);
            return last.Count == 0;
        });
        QVERIFY2(shown, (std::string(Adjusting ? "adjusting look, hole " : "normal look, hole ") +
                         ToString(Hole) + ": " + last.Describe())
                            .c_str());
    }

    // Takes the pointer off the hole to the frame's top-left corner and waits
    // for the normal look.
    void LeaveAndExpect(const Rect& Hole) {
        MoveTo(Client.X + 10, Client.Y + 10);
        ExpectLook(Hole, false);
    }

private slots:
    void initTestCase() { Server = std::make_unique<XServer>(); }
    void cleanupTestCase() { Server.reset(); }

    void init() {
        // The pointer rests away from where the hole will be.
        Server->MovePointer(5, 5);
        Program = std::make_unique<Velframe>(VELFRAME_BINARY, Server.get());
        const XWindow frame = Program->WaitForFrame();
        QVERIFY2(frame != 0, ("the frame never showed; output:\n" + Program->Output()).c_str());
        const std::optional<Rect> outer = Server->Geometry(frame);
        const std::optional<Rect> client = Program->ClientArea();
        QVERIFY(outer.has_value() && client.has_value());
        Client = *client;
        if (UnderWine()) {
            QCOMPARE(Client.W, 555);
            QCOMPARE(Client.H, 393);
        } else {
            QCOMPARE(Client, (Rect{0, 0, 555, 393}));
        }
        StartHole = StartHoleOf(Client, *outer);
        if (!UnderWine()) {
            QCOMPARE(StartHole, (Rect{83, 58, 388, 235}));
        }
        ExpectLook(StartHole, false);
    }

    void cleanup() { Program.reset(); }

    void pointingAtStripsSwitchesTheLook() {
        const Rect h = StartHole;
        // Onto the left strip: strips navy, the frame as see-through as the hole.
        MoveTo(h.X + 2, h.Y + 100);
        ExpectLook(h, true);
        QCOMPARE(Server->PixelAt(h.X + 2, h.Y + 100), Navy);
        QCOMPARE(Server->PixelAt(Client.X + 10, Client.Y + 10), Server->RootColor());
        // Straight on to the bottom strip and along it: still adjusting.
        MoveTo(h.X + 2, h.Y + h.H - 2);
        MoveTo(h.X + 100, h.Y + h.H - 2);
        ExpectLook(h, true);
        // Into the interior: black again.
        MoveTo(h.X + 100, h.Y + 100);
        ExpectLook(h, false);
        // Onto the title strip and away over the frame.
        MoveTo(h.X + 100, h.Y + 7);
        ExpectLook(h, true);
        LeaveAndExpect(h);
    }

    void titleDragMovesTheHole() {
        const Rect h = StartHole;
        const Point from{h.X + 150, h.Y + 7};
        const Point to{from.X + 60, from.Y + 40};
        MoveTo(from.X, from.Y);
        Server->Drag(from, to);
        const Rect moved = h.Translated(60, 40);
        // The title strip came along under the pointer: still adjusting.
        ExpectLook(moved, true);
        LeaveAndExpect(moved);
    }

    void dragFromBottomRightEndResizesBothEdges() {
        const Rect h = StartHole;
        // The right end of the bottom strip: the last three columns.
        const Point from{h.X + h.W - 2, h.Y + h.H - 3};
        const Point to{from.X + 40, from.Y + 30};
        MoveTo(from.X, from.Y);
        Server->Drag(from, to);
        // Both edges follow the pointer itself.
        const Rect resized{h.X, h.Y, to.X - h.X, to.Y - h.Y};
        LeaveAndExpect(resized);
    }

    void dragStopsAtTheSmallestHole() {
        const Rect h = StartHole;
        // The right strip dragged past the left edge, the last stretch a
        // pixel at a time: the hole stops 6 wide, at the last allowed step.
        const int y = h.Y + 100;
        MoveTo(h.X + h.W - 3, y);
        Server->Press(LeftButton);
        MoveTo(h.X + 20, y);
        for (int x = h.X + 19; x >= h.X - 5; --x) {
            Server->MovePointer(x, y);
            if (x >= h.X + 6) {
                // Each step shown before the next, so that none is merged
                // into the next: the right edge at the pointer.
                QVERIFY2(WaitFor([&] {
                             return Server->PixelAt(x - 1, y) == Navy &&
                                    Server->PixelAt(x, y) == Server->RootColor();
                         }),
                         qPrintable(QStringLiteral("right edge not at %1").arg(x)));
            }
        }
        Server->Release(LeftButton);
        const Rect narrow{h.X, h.Y, 6, h.H};
        // A hole 6 wide has no interior: pointing at it shows exactly its
        // rectangle in navy with the root's colour all around.
        MoveTo(h.X + 3, h.Y + 100);
        ExpectLook(narrow, true);
        LeaveAndExpect(narrow);
    }
};

QTEST_GUILESS_MAIN(TestHoleWindow)
#include "tst_hole_window.moc"
