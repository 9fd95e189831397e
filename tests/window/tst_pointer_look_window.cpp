// The adjusting look follows the pointer after a popup menu or the about box
// has held it, under a real window manager (openbox): the pointer is taken
// off a strip onto the frame's black area while the menu is open, and once the
// menu (or the box it opened) is gone the frame must be black around the hole
// again and take a right click there, read back from the screen's pixels.
#include "harness/MenuKeys.h"
#include "harness/Velframe.h"

#include <QtTest>

#include <X11/Xlib.h>

#include <memory>

using namespace vel::xharness;

namespace {

constexpr Rgb Black = 0x000000;
constexpr Rgb Navy = 0x000080;
constexpr Rgb White = 0xFFFFFF;

// How the menu that was opened on a strip goes away.
enum class Close { Escape, OrderTop, AboutBox };

// A check in a helper that failed ends the test function too.
#define RETURN_IF_FAILED()                                                                         \
    do {                                                                                           \
        if (QTest::currentTestFailed()) {                                                          \
            return;                                                                                \
        }                                                                                          \
    } while (false)

// Items of the popup menu, by caption.
constexpr const char* OrderTopItem = "常に前面表示";
constexpr const char* VersionItem = "バージョン情報";

} // namespace

class TestPointerLookWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> Server;
    std::unique_ptr<InputCatcher> Catcher;
    std::unique_ptr<Velframe> Program;
    XWindow Frame = 0;
    Rect Client; // in root coordinates
    Rect Hole;   // in root coordinates

    // Moves the pointer to a point in a few steps, as a hand does.
    void MoveTo(Point To) {
        const Point from = Server->PointerPosition();
        for (int i = 1; i <= 4; ++i) {
            Server->MovePointer(from.X + (To.X - from.X) * i / 4, from.Y + (To.Y - from.Y) * i / 4);
        }
    }

    // A spot of the black frame left of the hole.
    [[nodiscard]] Point BlackSpot() const { return {(Client.X + Hole.X) / 2, Hole.Y + Hole.H / 2}; }
    // The middle of the title strip.
    [[nodiscard]] Point TitleSpot() const { return {Hole.X + Hole.W / 2, Hole.Y + 7}; }

    // The normal look, every pixel of the client area: black frame and
    // strips, the root's colour in the hole's interior.
    [[nodiscard]] PixelMismatch CompareNormalLook() const {
        const Rect in{Hole.X + 5, Hole.Y + 20, Hole.W - 10, Hole.H - 25};
        const Rgb root = Server->RootColor();
        return CheckPixels(Server->Grab(Client), [&](int X, int Y, Rgb Got) -> const char* {
            if (in.Contains(X, Y)) {
                return Got == root ? nullptr : "hole interior";
            }
            return Got == Black ? nullptr : (Hole.Contains(X, Y) ? "strip" : "frame");
        });
    }
    void ExpectNormalLook(const char* When) {
        PixelMismatch last;
        const bool shown = WaitFor([&] {
            last = CompareNormalLook();
            return last.Count == 0;
        });
        QVERIFY2(shown, (std::string(When) + ": " + last.Describe()).c_str());
    }

    // Points at the title strip and waits for the adjusting look: a navy (or
    // white caption) strip, and the black area as see-through as the hole.
    void PointAtTitleStrip() {
        const Point at = TitleSpot();
        MoveTo(at);
        const Point black = BlackSpot();
        QVERIFY2(WaitFor([&] {
                     const Rgb strip = Server->PixelAt(at.X, at.Y);
                     return (strip == Navy || strip == White) &&
                            Server->PixelAt(black.X, black.Y) == Server->RootColor();
                 }),
                 "no adjusting look over the title strip");
    }

    bool MenuShown() const { return !Program->ShownPopups().empty(); }
    bool OnTop() const { return Server->HasAtom(Frame, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); }

    void Choose(const char* Item) {
        QVERIFY2(WalkMenuTo(*Server, Item), Item);
        Server->Key("Return");
    }

    // Closes the about box, opened from the menu, by its default button.
    void OpenAndCloseAboutBox() {
        Choose(VersionItem);
        XWindow box = 0;
        QVERIFY(WaitFor([&] {
            box = Server->FindClient(FrameClass, "バージョン情報", Program->Pid());
            return box != 0 && Server->IsMapped(box);
        }));
        const Point black = BlackSpot();
        QVERIFY2(!Server->Geometry(box).value_or(Rect{}).Contains(black.X, black.Y),
                 "the box covers the black spot");
        // The window manager gives the new box the keyboard, and Return
        // closes it at the first press. The pointer rests on the frame, which
        // the box disables: under Wine a leave notice that tracked the pointer
        // again there posted the next one without end, and the box, whose
        // keys come after posted messages, never saw Return.
        QVERIFY2(WaitFor([&] { return Server->HasFocus(box); }),
                 "the about box never had the keyboard");
        Server->Key("Return");
        const bool closed = WaitFor([&] { return !Server->IsMapped(box); });
        QVERIFY2(closed, "the about box did not close");
    }

    // A right click on the black area opens the menu, and does not pass
    // through to the window beneath.
    void RightClickOnBlackOpensMenu() {
        const Point black = BlackSpot();
        Catcher->TakePresses();
        Server->Click(black.X, black.Y, RightButton);
        const bool shown = WaitFor([&] { return MenuShown(); });
        QVERIFY2(Catcher->TakePresses().empty(), "the right click passed through the frame");
        QVERIFY2(shown, "no menu on the black area");
        Server->Key("Escape");
        QVERIFY(WaitFor([&] { return !MenuShown(); }));
    }

private slots:
    void initTestCase() {
        XServerOptions options;
        options.WindowManager = true;
        Server = std::make_unique<XServer>(options);
        Catcher = std::make_unique<InputCatcher>(*Server);
    }
    void cleanupTestCase() {
        Catcher.reset();
        Server.reset();
    }

    void init() {
        Server->MovePointer(2, 2);
        Program = std::make_unique<Velframe>(VELFRAME_BINARY, Server.get());
        Frame = Program->WaitForFrame();
        QVERIFY2(Frame != 0, ("the frame never showed; output:\n" + Program->Output()).c_str());
        QVERIFY(
            WaitFor([&] { return Server->Cardinals(Frame, "_NET_FRAME_EXTENTS").size() == 4; }));
        // openbox stacks its frames beneath windows it does not manage: the
        // catcher goes back to the bottom, beneath the frame.
        XLowerWindow(Server->Dpy(), Catcher->Id());
        Server->Sync();
        Client = Program->ClientArea().value_or(Rect{});
        // The hole's default place, by the outer size with the window manager's
        // frame (under Wine, the frame's X window holds the frame Wine draws).
        const Rect outer = Server->Geometry(Frame).value_or(Rect{});
        const std::vector<long> e = Server->Cardinals(Frame, "_NET_FRAME_EXTENTS");
        const int w = UnderWine() ? outer.W : Client.W + static_cast<int>(e[0] + e[1]);
        const int h = UnderWine() ? outer.H : Client.H + static_cast<int>(e[2] + e[3]);
        Hole = Rect{w * 15 / 100, h * 15 / 100, w * 70 / 100, h * 60 / 100}.Translated(Client.X,
                                                                                       Client.Y);
        ExpectNormalLook("at start");
    }
    void cleanup() {
        if (Program) {
            QVERIFY(Program->Proc().Running());
        }
        Program.reset();
    }

    void lookFollowsPointerAfterMenu_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("menu closed with Escape") << int(Close::Escape);
        QTest::newRow("always on top chosen") << int(Close::OrderTop);
        QTest::newRow("about box opened and closed") << int(Close::AboutBox);
    }
    void lookFollowsPointerAfterMenu() {
        QFETCH(int, how);
        PointAtTitleStrip();
        RETURN_IF_FAILED();
        const Point title = TitleSpot();
        Server->Click(title.X, title.Y, RightButton);
        QVERIFY2(WaitFor([&] { return MenuShown(); }), "no menu on the title strip");
        // Onto the black area, which is see-through while the menu is open.
        MoveTo(BlackSpot());
        switch (static_cast<Close>(how)) {
        case Close::Escape:
            Server->Key("Escape");
            break;
        case Close::OrderTop:
            Choose(OrderTopItem);
            QVERIFY(WaitFor([&] { return OnTop(); }));
            break;
        case Close::AboutBox:
            OpenAndCloseAboutBox();
            RETURN_IF_FAILED();
            break;
        }
        QVERIFY(WaitFor([&] { return !MenuShown(); }));
        ExpectNormalLook("after the menu");
        RETURN_IF_FAILED();
        RightClickOnBlackOpensMenu();
        RETURN_IF_FAILED();
        // And the strips still switch the look.
        PointAtTitleStrip();
        MoveTo(BlackSpot());
        ExpectNormalLook("after leaving the strip again");
    }
};

QTEST_GUILESS_MAIN(TestPointerLookWindow)
#include "tst_pointer_look_window.moc"
