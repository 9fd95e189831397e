// The frame on a real X server with no window manager: black, with a hole whose
// interior shows and takes the input of whatever lies beneath, a popup menu on
// the right button, and exit code 0 when its window is closed.
#include "harness/Velframe.h"

#include <QtTest>

#include <memory>

using namespace vel::xharness;

namespace vel::xharness {
// Lets QCOMPARE print rectangles.
char* toString(const Rect& R) {
    return qstrdup(ToString(R).c_str());
}
} // namespace vel::xharness

namespace {

constexpr Rgb Black = 0x000000;
constexpr Rect DesignedClient{0, 0, 555, 393};

// The frame's parts in root coordinates, by the default proportions of its outer size.
struct FrameParts {
    Rect Client;
    Rect Hole;
    Rect Interior;
};

FrameParts PartsOf(const Rect& Client, int OuterW, int OuterH) {
    FrameParts p;
    p.Client = Client;
    p.Hole = {Client.X + OuterW * 15 / 100, Client.Y + OuterH * 15 / 100, OuterW * 70 / 100,
              OuterH * 60 / 100};
    p.Interior = {p.Hole.X + 5, p.Hole.Y + 20, p.Hole.W - 10, p.Hole.H - 25};
    return p;
}

// What a pixel must be: the root's colour outside the frame and in the hole's
// interior, black on the frame and its strips.
struct Expectation {
    Rgb Color;
    const char* Part;
};

Expectation Expected(const FrameParts& F, Rgb Root, int X, int Y) {
    if (!F.Client.Contains(X, Y)) {
        return {Root, "outside the frame"};
    }
    if (F.Interior.Contains(X, Y)) {
        return {Root, "hole interior"};
    }
    if (F.Hole.Contains(X, Y)) {
        return {Black, "strip"};
    }
    return {Black, "frame"};
}

struct Comparison {
    int Mismatches = 0;
    std::string First;
};

Comparison Compare(const Image& Screen, const FrameParts& F, Rgb Root) {
    Comparison c;
    for (int y = Screen.Area.Y; y < Screen.Area.Y + Screen.Area.H; ++y) {
        for (int x = Screen.Area.X; x < Screen.Area.X + Screen.Area.W; ++x) {
            const Expectation e = Expected(F, Root, x, y);
            const Rgb got = Screen.At(x, y);
            if (got != e.Color && c.Mismatches++ == 0) {
                c.First = QString::asprintf("(%d, %d) on the %s is %06X, not %06X", x, y, e.Part,
                                            got, e.Color)
                              .toStdString();
            }
        }
    }
    return c;
}

std::string Describe(const Comparison& C) {
    return std::to_string(C.Mismatches) + " pixels differ; first: " + C.First;
}

} // namespace

class TestFrameWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> Server;
    std::unique_ptr<InputCatcher> Catcher;
    std::unique_ptr<Velframe> Program;
    FrameParts Parts;

    // Windows of the program that float above everything: its popup menus.
    std::vector<XWindow> ShownPopups() const {
        std::vector<XWindow> out;
        for (const XWindow w : Server->TopLevels()) {
            if (w != Catcher->Id() && Server->IsOverrideRedirect(w) && Server->IsMapped(w) &&
                Server->WmClass(w).starts_with(FrameClass)) {
                out.push_back(w);
            }
        }
        return out;
    }

    // Points at a spot of the frame and waits until the frame is there to
    // take a click: leaving a strip ends the see-through adjusting look only
    // once the program has handled the leave.
    void ReadyToTakeInput(Point At) {
        Server->MovePointer(At.X, At.Y);
        QVERIFY2(
            WaitFor([&] { return Server->PixelAt(At.X, At.Y) != Server->RootColor(); }),
            qPrintable(QStringLiteral("nothing of the frame at (%1, %2)").arg(At.X).arg(At.Y)));
    }

private slots:
    void initTestCase() {
        Server = std::make_unique<XServer>();
        // Beneath everything the program maps: it gets what passes through the hole.
        Catcher = std::make_unique<InputCatcher>(*Server);
    }

    void cleanupTestCase() {
        Catcher.reset();
        Server.reset();
    }

    void init() {
        Program = std::make_unique<Velframe>(VELFRAME_BINARY, Server.get());
        const XWindow frame = Program->WaitForFrame();
        QVERIFY2(frame != 0, ("the frame never showed; output:\n" + Program->Output()).c_str());
        const std::optional<Rect> client = Server->Geometry(frame);
        QVERIFY(client.has_value());
        // With no window manager the outer size is the client size.
        Parts = PartsOf(*client, client->W, client->H);
        // The hole is see-through once the frame has painted.
        const Rect area = *client;
        const bool painted = WaitFor([&] {
            return Compare(Server->Grab(area), Parts, Server->RootColor()).Mismatches == 0;
        });
        QVERIFY2(painted,
                 Describe(Compare(Server->Grab(area), Parts, Server->RootColor())).c_str());
        Catcher->TakePresses();
    }

    void cleanup() { Program.reset(); }

    void holeShowsWhatLiesBeneath() {
        // The designed client size, where the window system leaves it alone.
        QCOMPARE(Parts.Client.W, DesignedClient.W);
        QCOMPARE(Parts.Client.H, DesignedClient.H);
        const Rect hole = Parts.Hole.Translated(-Parts.Client.X, -Parts.Client.Y);
        QCOMPARE(hole, (Rect{83, 58, 388, 235}));
        // Every pixel of the frame and a margin around it: black frame and
        // strips, the root's colour in exactly the interior and outside.
        const Rect around{Parts.Client.X - 4, Parts.Client.Y - 4, Parts.Client.W + 8,
                          Parts.Client.H + 8};
        const Comparison c = Compare(Server->Grab(around), Parts, Server->RootColor());
        QVERIFY2(c.Mismatches == 0, Describe(c).c_str());

        // A new root colour shows through at once: the interior is not a copy.
        Server->PaintRoot(0x6A5ACD);
        const bool follows = WaitFor([&] {
            return Compare(Server->Grab(around), Parts, Server->RootColor()).Mismatches == 0;
        });
        QVERIFY2(follows,
                 Describe(Compare(Server->Grab(around), Parts, Server->RootColor())).c_str());
        Server->PaintRoot(XServerOptions{}.RootColor);
    }

    void clicksPassOnlyThroughInterior() {
        const Rect& in = Parts.Interior;
        const Rect& hole = Parts.Hole;
        struct Case {
            const char* Name;
            Point At;
            bool PassesThrough;
        };
        const Case cases[] = {
            {"interior, top-left pixel", {in.X, in.Y}, true},
            {"interior, bottom-right pixel", {in.X + in.W - 1, in.Y + in.H - 1}, true},
            {"interior, top-right pixel", {in.X + in.W - 1, in.Y}, true},
            {"left strip", {in.X - 1, in.Y}, false},
            {"right strip", {in.X + in.W, in.Y + in.H - 1}, false},
            {"top edge strip", {in.X, in.Y - 1}, false},
            {"title strip", {hole.X + hole.W / 2, hole.Y}, false},
            {"bottom strip", {in.X + in.W - 1, in.Y + in.H}, false},
            {"frame above the hole", {hole.X + 10, hole.Y - 1}, false},
            {"frame, top-left corner", {Parts.Client.X + 1, Parts.Client.Y + 1}, false},
        };
        // After each click a second one in the middle of the interior: the
        // first press the window beneath gets then tells whether the click
        // under test reached it, with no waiting for something not to happen.
        const Point marker{in.X + in.W / 2, in.Y + in.H / 2};
        for (const Case& c : cases) {
            if (!c.PassesThrough) {
                ReadyToTakeInput(c.At);
            }
            Server->Click(c.At.X, c.At.Y);
            Server->Click(marker.X, marker.Y);
            const auto first = Catcher->WaitPress(DefaultDeadline);
            QVERIFY2(first.has_value(), c.Name);
            if (c.PassesThrough) {
                QVERIFY2(first->At == c.At, c.Name);
                const auto second = Catcher->WaitPress(DefaultDeadline);
                QVERIFY2(second.has_value() && second->At == marker, c.Name);
            } else {
                QVERIFY2(first->At == marker, c.Name);
            }
            QVERIFY2(Catcher->TakePresses().empty(), c.Name);
        }
    }

    void rightClickOpensMenu() {
        const Rect& in = Parts.Interior;
        const Rect& hole = Parts.Hole;
        struct Case {
            const char* Name;
            Point At;
        };
        const Case cases[] = {
            {"title strip", {hole.X + hole.W / 2, hole.Y + 7}},
            {"top edge strip", {hole.X + hole.W / 2, hole.Y + 17}},
            {"left strip", {hole.X + 2, in.Y + in.H / 2}},
            {"right strip", {hole.X + hole.W - 3, in.Y + in.H / 2}},
            {"bottom strip", {hole.X + hole.W / 3, hole.Y + hole.H - 3}},
            {"frame", {Parts.Client.X + 20, Parts.Client.Y + 20}},
        };
        QVERIFY(ShownPopups().empty());
        for (const Case& c : cases) {
            ReadyToTakeInput(c.At);
            Server->Click(c.At.X, c.At.Y, RightButton);
            std::vector<XWindow> popups;
            QVERIFY2(WaitFor([&] { return !(popups = ShownPopups()).empty(); }), c.Name);
            QCOMPARE(popups.size(), std::size_t{1});
            const std::optional<Rect> menu = Server->Geometry(popups[0]);
            QVERIFY2(
                menu && menu->X == c.At.X && menu->Y == c.At.Y,
                (std::string(c.Name) + ": menu at " + ToString(menu.value_or(Rect{}))).c_str());
            Server->Key("Escape");
            QVERIFY2(WaitFor([&] { return ShownPopups().empty(); }), c.Name);
        }
        // In the interior the right button reaches the window beneath instead.
        const Point inside{in.X + in.W / 2, in.Y + in.H / 2};
        Server->Click(inside.X, inside.Y, RightButton);
        const auto press = Catcher->WaitPress(DefaultDeadline);
        QVERIFY(press.has_value());
        QCOMPARE(press->Button, unsigned{RightButton});
        QVERIFY(press->At == inside);
        QVERIFY(ShownPopups().empty());
    }

    void closingWindowExitsWithZero() {
        Server->SendDeleteWindow(Program->Frame());
        const std::optional<int> code = Program->WaitExit();
        QVERIFY2(code.has_value(), "still running after WM_DELETE_WINDOW");
        QVERIFY2(
            *code == 0,
            ("exit code " + std::to_string(*code) + "; output:\n" + Program->Output()).c_str());
        QVERIFY(!Server->Exists(Program->Frame()));
    }
};

QTEST_GUILESS_MAIN(TestFrameWindow)
#include "tst_frame_window.moc"
