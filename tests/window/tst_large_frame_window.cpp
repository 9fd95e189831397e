// A large frame (3840 x 2160 screen, openbox): the frame is black everywhere
// outside the hole's see-through interior when it is mapped, after the window
// manager maximises it and after the adjusting look has come and gone, with
// no stale or unpainted area anywhere. Colours are compared exactly.
#include "harness/Velframe.h"

#include <QtTest>

#include <X11/Xlib.h>

#include <memory>

using namespace vel::xharness;

namespace {

constexpr Rgb Black = 0x000000;
constexpr Rgb Navy = 0x000080;

// Every Step-th pixel of every Step-th row, the rows shifted so that the
// grid's columns differ from row to row; every pixel of the hole's strips
// (where the adjusting look's navy and caption were); and the lines just
// outside the hole and just inside the interior.
template <class Fn> void ForGridAndBorders(const Rect& Area, const Rect& Interior, Fn Visit) {
    constexpr int Step = 16;
    for (int y = Area.Y, row = 0; y < Area.Y + Area.H; y += Step, ++row) {
        for (int x = Area.X + (row * 5) % Step; x < Area.X + Area.W; x += Step) {
            Visit(x, y);
        }
    }
    // The hole with one more pixel all round: the strips are 20 pixels at
    // the top (title and the thin one below it) and 5 on the other sides.
    const Rect outer{Interior.X - 6, Interior.Y - 21, Interior.W + 12, Interior.H + 27};
    const Rect inner{Interior.X + 1, Interior.Y + 1, Interior.W - 2, Interior.H - 2};
    for (int y = outer.Y; y < outer.Y + outer.H; ++y) {
        for (int x = outer.X; x < outer.X + outer.W; ++x) {
            if (!inner.Contains(x, y)) {
                Visit(x, y);
            }
        }
    }
}

} // namespace

class TestLargeFrameWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> Server;
    std::unique_ptr<Velframe> Program;
    XWindow Frame = 0;
    Rect InteriorInClient; // the hole's see-through part, client coordinates

    [[nodiscard]] Rect Client() const { return Server->Geometry(Frame).value_or(Rect{}); }

    [[nodiscard]] Rect Interior() const {
        const Rect c = Client();
        return InteriorInClient.Translated(c.X, c.Y);
    }

    // The first pixel of the grid and the hole's borders that is not black
    // outside the interior or the root's colour inside it; empty when none.
    [[nodiscard]] std::string FirstWrongPixel() const {
        const Rect client = Client();
        const Rect interior = Interior();
        const Image screen = Server->Grab(client);
        std::string wrong;
        ForGridAndBorders(client, interior, [&](int X, int Y) {
            if (!wrong.empty() || !client.Contains(X, Y)) {
                return;
            }
            const bool inside = interior.Contains(X, Y);
            const Rgb want = inside ? Server->RootColor() : Black;
            const Rgb got = screen.At(X, Y);
            if (got != want) {
                char text[120];
                std::snprintf(text, sizeof text, "(%d, %d) %s the hole is %06X, not %06X", X, Y,
                              inside ? "inside" : "outside", static_cast<unsigned>(got),
                              static_cast<unsigned>(want));
                wrong = text;
            }
        });
        return wrong;
    }

    void ExpectBlackFrame(const char* When) {
        std::string wrong;
        const bool right = WaitFor([&] {
            wrong = FirstWrongPixel();
            return wrong.empty();
        });
        QVERIFY2(right, (std::string(When) + ": " + wrong + " (client " + ToString(Client()) +
                         ", interior " + ToString(Interior()) + ")")
                            .c_str());
    }

    void Maximise() {
        Display* dpy = Server->Dpy();
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = Frame;
        e.xclient.message_type = Server->Intern("_NET_WM_STATE");
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1; // add
        e.xclient.data.l[1] = static_cast<long>(Server->Intern("_NET_WM_STATE_MAXIMIZED_VERT"));
        e.xclient.data.l[2] = static_cast<long>(Server->Intern("_NET_WM_STATE_MAXIMIZED_HORZ"));
        e.xclient.data.l[3] = 1; // from an application
        XSendEvent(dpy, Server->Root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &e);
        Server->Sync();
    }

private slots:
    void initTestCase() {
        XServerOptions options;
        options.Width = 3840;
        options.Height = 2160;
        options.WindowManager = true;
        Server = std::make_unique<XServer>(options);
        Server->MovePointer(3800, 2100);
        Program = std::make_unique<Velframe>(VELFRAME_BINARY, Server.get());
        Frame = Program->WaitForFrame();
        QVERIFY2(Frame != 0, ("the frame never showed; output:\n" + Program->Output()).c_str());
        std::vector<long> extents; // left, right, top, bottom
        QVERIFY(WaitFor([&] {
            extents = Server->Cardinals(Frame, "_NET_FRAME_EXTENTS");
            return extents.size() == 4;
        }));
        // The hole's place from the frame's first outer size; nothing here moves it.
        const Rect c = Client();
        const int outerW = c.W + static_cast<int>(extents[0] + extents[1]);
        const int outerH = c.H + static_cast<int>(extents[2] + extents[3]);
        const Rect hole{outerW * 15 / 100, outerH * 15 / 100, outerW * 70 / 100, outerH * 60 / 100};
        InteriorInClient = {hole.X + 5, hole.Y + 20, hole.W - 10, hole.H - 25};
    }

    void cleanupTestCase() {
        Program.reset();
        Server.reset();
    }

    // In this order: each case starts where the last one left the frame.
    void blackOnMap() { ExpectBlackFrame("on map"); }

    void blackAfterMaximise() {
        const Rect before = Client();
        Maximise();
        QVERIFY2(WaitFor([&] { return Client().W > 3000 && Client().H > 1900; }),
                 ("not maximised: " + ToString(Client()) + " from " + ToString(before)).c_str());
        ExpectBlackFrame("after a maximise");
    }

    void blackAfterAdjustingLook() {
        const Rect interior = Interior();
        // Onto the title strip: navy strips, the rest of the frame see-through.
        const Point title{interior.X + interior.W / 2, interior.Y - 12};
        Server->MovePointer(title.X, title.Y - 200);
        Server->MovePointer(title.X, title.Y);
        QVERIFY2(WaitFor([&] {
                     const Rect c = Client();
                     return Server->PixelAt(title.X - 100, title.Y) == Navy &&
                            Server->PixelAt(c.X + 2, c.Y + c.H - 3) == Server->RootColor();
                 }),
                 "the adjusting look never came");
        // Off the hole onto the black frame: the normal look again.
        const Rect c = Client();
        Server->MovePointer(title.X, title.Y - 60);
        Server->MovePointer(c.X + 20, c.Y + 20);
        ExpectBlackFrame("after the adjusting look");
    }
};

QTEST_GUILESS_MAIN(TestLargeFrameWindow)
#include "tst_large_frame_window.moc"
