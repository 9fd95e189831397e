// The frame on a real X server with no window manager: black, with a hole whose
// interior shows and takes the input of whatever lies beneath, a popup menu on
// the right button, and exit code 0 when its window is closed.
#include "Printers.h"
#include "harness/MapWatch.h"
#include "harness/Velframe.h"

#include <QtTest>

#include <memory>

using namespace vel::xharness;

namespace {

constexpr Rgb Black = 0x000000;
constexpr Rgb Navy = 0x000080;
constexpr Rgb White = 0xFFFFFF;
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

// The root's colour outside the frame and in the hole's interior, black on
// the frame and its strips.
PixelMismatch Compare(const Image& Screen, const FrameParts& F, Rgb Root) {
    return CheckPixels(Screen, [&](int X, int Y, Rgb Got) -> const char* {
        if (!F.Client.Contains(X, Y)) {
            return Got == Root ? nullptr : "outside the frame";
        }
        if (F.Interior.Contains(X, Y)) {
            return Got == Root ? nullptr : "hole interior";
        }
        if (F.Hole.Contains(X, Y)) {
            return Got == Black ? nullptr : "strip";
        }
        return Got == Black ? nullptr : "frame";
    });
}

} // namespace

class TestFrameWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> Server;
    std::unique_ptr<InputCatcher> Catcher;
    std::unique_ptr<Velframe> Program;
    FrameParts Parts;

    // Points at a spot of the frame and waits until the frame shows the look
    // that the spot gives: navy strips (with white caption type on the title
    // strip) over a strip, black over the frame around the hole. Seeing it
    // means the program has handled the pointer's arrival, so what it shows
    // next comes after.
    void ReadyToTakeInput(Point At, bool OnStrip) {
        Server->MovePointer(At.X, At.Y);
        QVERIFY2(WaitFor([&] {
                     const Rgb got = Server->PixelAt(At.X, At.Y);
                     return OnStrip ? got == Navy || got == White : got == Black;
                 }),
                 qPrintable(QStringLiteral("the frame at (%1, %2) is %3")
                                .arg(At.X)
                                .arg(At.Y)
                                .arg(Server->PixelAt(At.X, At.Y), 6, 16, QLatin1Char('0'))));
    }

    // The mapped windows that take a click at a point, top first, for a
    // failure's message.
    std::string WindowsAt(Point At) const {
        std::string out;
        const std::vector<XWindow> all = Server->TopLevels();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            const std::optional<Rect> g = Server->Geometry(*it);
            if (!Server->IsMapped(*it) || !g || !g->Contains(At.X, At.Y)) {
                continue;
            }
            bool inShape = true;
            if (Server->IsShaped(*it)) {
                inShape = false;
                for (const Rect& r : Server->ShapeRects(*it)) {
                    inShape = inShape || r.Contains(At.X - g->X, At.Y - g->Y);
                }
            }
            out += "; window " + std::to_string(*it) + " \"" + Server->WmClass(*it) + "\" " +
                   ToString(*g) + (inShape ? " takes it" : " lets it through");
        }
        return out + "; the server has the pointer in window " +
               std::to_string(Server->WindowUnderPointer());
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
        const std::optional<Rect> outer = Server->Geometry(frame);
        const std::optional<Rect> client = Program->ClientArea();
        QVERIFY(outer.has_value() && client.has_value());
        // With no window manager the outer size is the client size (under
        // Wine, the client size and the frame that Wine draws around it).
        Parts = PartsOf(*client, outer->W, outer->H);
        // The hole is see-through once the frame has painted.
        const Rect area = *client;
        const bool painted = WaitFor(
            [&] { return Compare(Server->Grab(area), Parts, Server->RootColor()).Count == 0; });
        QVERIFY2(painted,
                 Compare(Server->Grab(area), Parts, Server->RootColor()).Describe().c_str());
        Catcher->TakePresses();
    }

    void cleanup() { Program.reset(); }

    // The frame comes onto the screen with its hole: the shape the server
    // holds at the frame's first map is already the final one, so no picture
    // ever shows the frame whole.
    void firstMapCarriesTheHole() {
        if (UnderWine()) {
            QSKIP("Wine shapes a colour-keyed window from its painted pixels, after the map");
        }
        // A start of its own, watched from before it: the watch has to learn
        // of the window before its map to see the shape the map showed. On a
        // busy machine it may not be scheduled in time; each such start is
        // said, and the program started again.
        Program.reset();
        std::optional<FirstMap> map;
        for (int start = 1; start <= 5; ++start) {
            MapWatch watch(Server->DisplayName());
            Program = std::make_unique<Velframe>(VELFRAME_BINARY, Server.get());
            map = watch.WaitFirstMap(FrameTitle);
            if (!map || map->Watched) {
                break;
            }
            qWarning("start %d: the watch learnt of the frame's window only after its map; "
                     "starting the program again",
                     start);
            Program.reset();
        }
        QVERIFY(map.has_value());
        QVERIFY2(map->Watched, "the watch never learnt of the frame's window before its map");
        QVERIFY2(map->Exact, "the frame's shape changed right after its map");
        QVERIFY2(HasHole(*map), ("shape at the first map: " + std::to_string(map->Shape.size()) +
                                 " rectangles, shaped " + std::to_string(map->Shaped))
                                    .c_str());
        QCOMPARE(Program->WaitForFrame(), map->Window);
        const bool settled = WaitFor([&] { return Server->ShapeRects(map->Window) == map->Shape; });
        QVERIFY2(settled, "the shape at the first map is not the frame's shape");
    }

    void holeShowsWhatLiesBeneath() {
        // The designed client size, where the window system leaves it alone.
        QCOMPARE(Parts.Client.W, DesignedClient.W);
        QCOMPARE(Parts.Client.H, DesignedClient.H);
        const Rect hole = Parts.Hole.Translated(-Parts.Client.X, -Parts.Client.Y);
        if (!UnderWine()) {
            // Under Wine the outer size holds Wine's own title bar and
            // borders, and the proportions give other numbers.
            QCOMPARE(hole, (Rect{83, 58, 388, 235}));
        }
        // Every pixel of the frame and a margin around it: black frame and
        // strips, the root's colour in exactly the interior and outside.
        // Under Wine the margin is Wine's frame, and only the client area counts.
        const int margin = UnderWine() ? 0 : 4;
        const Rect around{Parts.Client.X - margin, Parts.Client.Y - margin,
                          Parts.Client.W + 2 * margin, Parts.Client.H + 2 * margin};
        const PixelMismatch c = Compare(Server->Grab(around), Parts, Server->RootColor());
        QVERIFY2(c.Count == 0, c.Describe().c_str());

        // A new root colour shows through at once: the interior is not a copy.
        Server->PaintRoot(0x6A5ACD);
        const bool follows = WaitFor(
            [&] { return Compare(Server->Grab(around), Parts, Server->RootColor()).Count == 0; });
        QVERIFY2(follows,
                 Compare(Server->Grab(around), Parts, Server->RootColor()).Describe().c_str());
        Server->PaintRoot(XServerOptions{}.RootColor);
    }

    void clicksPassOnlyThroughInterior() {
        const Rect& in = Parts.Interior;
        const Rect& hole = Parts.Hole;
        enum class Spot { Interior, Strip, Frame };
        struct Case {
            const char* Name;
            Point At;
            Spot Where;
        };
        const Case cases[] = {
            {"interior, top-left pixel", {in.X, in.Y}, Spot::Interior},
            {"interior, bottom-right pixel", {in.X + in.W - 1, in.Y + in.H - 1}, Spot::Interior},
            {"interior, top-right pixel", {in.X + in.W - 1, in.Y}, Spot::Interior},
            {"left strip", {in.X - 1, in.Y}, Spot::Strip},
            {"right strip", {in.X + in.W, in.Y + in.H - 1}, Spot::Strip},
            {"top edge strip", {in.X, in.Y - 1}, Spot::Strip},
            {"title strip", {hole.X + hole.W / 2, hole.Y}, Spot::Strip},
            {"bottom strip", {in.X + in.W - 1, in.Y + in.H}, Spot::Strip},
            {"frame above the hole", {hole.X + 10, hole.Y - 1}, Spot::Frame},
            {"frame, top-left corner", {Parts.Client.X + 1, Parts.Client.Y + 1}, Spot::Frame},
        };
        // After each click a second one in the middle of the interior: the
        // first press the window beneath gets then tells whether the click
        // under test reached it, with no waiting for something not to happen.
        const Point marker{in.X + in.W / 2, in.Y + in.H / 2};
        for (const Case& c : cases) {
            const bool passes = c.Where == Spot::Interior;
            if (!passes) {
                ReadyToTakeInput(c.At, c.Where == Spot::Strip);
            }
            Server->Click(c.At.X, c.At.Y);
            if (c.Where == Spot::Strip) {
                // Over a strip the hole shows its caption, right where the
                // marker is: the marker's click passes only once the program
                // has handled the leave and the hole is clear again.
                Server->MovePointer(marker.X, marker.Y);
                QVERIFY2(WaitFor([&] {
                             return Compare(Server->Grab(Parts.Client), Parts, Server->RootColor())
                                        .Count == 0;
                         }),
                         c.Name);
            }
            Server->Click(marker.X, marker.Y);
            const auto first = Catcher->WaitPress(DefaultDeadline);
            QVERIFY2(first.has_value(),
                     (std::string(c.Name) + ": no click reached the window beneath the marker" +
                      WindowsAt(marker))
                         .c_str());
            if (passes) {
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
        const auto onStrip = [](const Case& C) { return std::string_view(C.Name) != "frame"; };
        QVERIFY(Program->ShownPopups().empty());
        for (const Case& c : cases) {
            ReadyToTakeInput(c.At, onStrip(c));
            Server->Click(c.At.X, c.At.Y, RightButton);
            std::vector<XWindow> popups;
            // One click: the menu comes for the first. Once in about five full
            // runs it did not (on the frame right after the look changed
            // back), cause not found; what the server then held is said.
            if (!WaitFor([&] { return !(popups = Program->ShownPopups()).empty(); })) {
                const auto beneath = Catcher->TakePresses();
                QFAIL(qPrintable(QStringLiteral("%1: no menu for the right click (%2 press(es) "
                                                "reached the window beneath, the pointer %3)%4")
                                     .arg(c.Name)
                                     .arg(beneath.size())
                                     .arg(Server->PointerGrabbed() ? "held" : "free")
                                     .arg(QString::fromStdString(WindowsAt(c.At)))));
            }
            QCOMPARE(popups.size(), std::size_t{1});
            const std::optional<Rect> menu = Server->Geometry(popups[0]);
            QVERIFY2(
                menu && menu->X == c.At.X && menu->Y == c.At.Y,
                (std::string(c.Name) + ": menu at " + ToString(menu.value_or(Rect{}))).c_str());
            Server->Key("Escape");
            QVERIFY2(WaitFor([&] { return Program->ShownPopups().empty(); }), c.Name);
            // Once the menu is gone the program looks again where the pointer
            // is and sets the look for it; that must be on the screen before
            // the pointer moves on, or a look arriving late could make the
            // frame see-through under the next click.
            ReadyToTakeInput(c.At, onStrip(c));
        }
        // In the interior the right button reaches the window beneath instead.
        const Point inside{in.X + in.W / 2, in.Y + in.H / 2};
        Server->Click(inside.X, inside.Y, RightButton);
        const auto press = Catcher->WaitPress(DefaultDeadline);
        QVERIFY(press.has_value());
        QCOMPARE(press->Button, unsigned{RightButton});
        QVERIFY(press->At == inside);
        QVERIFY(Program->ShownPopups().empty());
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
