// The frame on a desktop that asks Qt to scale windows (QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS, as a desktop's display scaling sets them), on a
// real X server under a window manager: the layout's numbers are the
// screen's pixels whatever the scale, the black, the window's shape and the
// clicks that pass through the hole all fall on the same pixels, and a start
// and an exit with no change leave the settings file as it was. On a Wayland
// compositor whose output is scaled, the frame is drawn with its hole to the
// output's pixel.
#include "Printers.h"
#include "harness/Compositor.h"
#include "harness/Files.h"
#include "harness/Velframe.h"

#include <QtTest>

#include <X11/Xlib.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

using namespace vel::xharness;

namespace {

constexpr Rgb Black = 0x000000;

std::string Settings(const Rect& Outer, const Rect& Hole) {
    const auto section = [](const char* Name, const Rect& R) {
        return std::string("[") + Name + "]\nTop=" + std::to_string(R.Y) +
               "\nLeft=" + std::to_string(R.X) + "\nHeight=" + std::to_string(R.H) +
               "\nWidth=" + std::to_string(R.W) + "\n";
    };
    return "[Window]\nAlign=0\nFormStyle=0\nWindowState=0\nBorderStyle=2\n" +
           section("Position", Outer) + section("PanelHole", Hole) + "[Cfg]\nCount=0\n";
}

// The see-through part of a hole: inside its strips, 5 pixels at the sides and
// bottom and 20 at the top.
Rect InteriorOf(const Rect& Hole) {
    return {Hole.X + 5, Hole.Y + 20, Hole.W - 10, Hole.H - 25};
}

// Every pixel of the client area that is black: all but the hole's interior.
PixelMismatch CompareFrame(const Image& Screen, const Rect& Interior, Rgb Beneath) {
    return CheckPixels(Screen, [&](int X, int Y, Rgb Got) -> const char* {
        if (Interior.Contains(X, Y)) {
            return Got == Beneath ? nullptr : "hole's interior";
        }
        return Got == Black ? nullptr : "frame";
    });
}

// Where a window's shape differs from the client area less the interior
// (both in the window's own coordinates): how many pixels, and the first.
PixelMismatch CompareShape(const std::vector<Rect>& Shape, int W, int H, const Rect& Interior) {
    std::vector<char> in(static_cast<std::size_t>(W) * static_cast<std::size_t>(H), 0);
    PixelMismatch m;
    for (const Rect& r : Shape) {
        for (int y = std::max(r.Y, 0); y < std::min(r.Y + r.H, H); ++y) {
            for (int x = std::max(r.X, 0); x < std::min(r.X + r.W, W); ++x) {
                in[static_cast<std::size_t>(y * W + x)] = 1;
            }
        }
        if ((r.X < 0 || r.Y < 0 || r.X + r.W > W || r.Y + r.H > H) && m.Count++ == 0) {
            m.First = "shape rectangle " + ToString(r) + " reaches out of the window";
        }
    }
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const bool want = !Interior.Contains(x, y);
            if ((in[static_cast<std::size_t>(y * W + x)] != 0) != want && m.Count++ == 0) {
                m.First = "(" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                          (want ? "is left out of the shape" : "is in the shape");
            }
        }
    }
    return m;
}

} // namespace

class TestScaledWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> Server;
    std::unique_ptr<InputCatcher> Catcher;

    // The client area and the window manager's frame around it.
    std::optional<Rect> OuterOf(XWindow Frame) const {
        const std::optional<Rect> client = Server->Geometry(Frame);
        const std::vector<long> e = Server->Cardinals(Frame, "_NET_FRAME_EXTENTS");
        if (!client || e.size() != 4) {
            return std::nullopt;
        }
        return Rect{client->X - int(e[0]), client->Y - int(e[2]), client->W + int(e[0] + e[1]),
                    client->H + int(e[2] + e[3])};
    }

private slots:
    void initTestCase() {
        XServerOptions options;
        options.WindowManager = true;
        Server = std::make_unique<XServer>(options);
        // Beneath everything the program maps: it gets what passes through the hole.
        Catcher = std::make_unique<InputCatcher>(*Server);
    }
    void cleanupTestCase() {
        Catcher.reset();
        Server.reset();
    }

    void frameKeepsToScreenPixels_data() {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::newRow("factor 1") << "QT_SCALE_FACTOR"
                                  << "1";
        QTest::newRow("factor 1.25") << "QT_SCALE_FACTOR"
                                     << "1.25";
        QTest::newRow("factor 1.5") << "QT_SCALE_FACTOR"
                                    << "1.5";
        QTest::newRow("factor 2") << "QT_SCALE_FACTOR"
                                  << "2";
        QTest::newRow("all screens 2") << "QT_SCREEN_SCALE_FACTORS"
                                       << "2";
        QTest::newRow("named screen 1.5") << "QT_SCREEN_SCALE_FACTORS"
                                          << "screen=1.5";
    }
    void frameKeepsToScreenPixels() {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        // Odd numbers: at a factor of 2 or 1.5 no whole logical pixel lands on them.
        const Rect stored{151, 101, 701, 501};
        const Rect hole{51, 41, 401, 301};
        const std::string settings = Settings(stored, hole);
        // The pointer away from where the frame comes up.
        Server->MovePointer(Server->Width() - 1, Server->Height() - 1);
        Velframe program(
            VELFRAME_BINARY, Server.get(),
            {.Settings = settings, .Variables = {{variable.toStdString(), value.toStdString()}}});
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, ("the frame never showed; output:\n" + program.Output()).c_str());

        // The outer bounds, the window manager's frame included, as the file has them.
        std::optional<Rect> outer;
        const bool placed = WaitFor([&] {
            outer = OuterOf(frame);
            return outer == stored;
        });
        QVERIFY2(placed, ("frame at " + ToString(outer.value_or(Rect{}))).c_str());
        const Rect client = Server->Geometry(frame).value_or(Rect{});

        // Black over exactly the client area, the root's colour in the hole's
        // interior, pixel for pixel; the shape the same pixels.
        const Rect interior = InteriorOf(hole);
        const Rect onScreen = interior.Translated(client.X, client.Y);
        PixelMismatch drawn;
        PixelMismatch shape;
        const bool shown = WaitFor([&] {
            drawn = CompareFrame(Server->Grab(client), onScreen, Server->RootColor());
            shape = CompareShape(Server->ShapeRects(frame), client.W, client.H, interior);
            return drawn.Count == 0 && shape.Count == 0;
        });
        QVERIFY2(shown, ("drawing: " + drawn.Describe() + "; shape: " + shape.Describe()).c_str());

        // The interior's corner pixels let the pointer through to what lies
        // beneath, and so a click; the frame's black just outside the hole
        // and at the client area's far corner keep it (a click there would
        // make the window manager raise and focus the frame).
        const struct {
            const char* Name;
            Point At;
            bool Passes;
        } spots[] = {
            {"interior, top-left pixel", {onScreen.X, onScreen.Y}, true},
            {"interior, bottom-right pixel",
             {onScreen.X + onScreen.W - 1, onScreen.Y + onScreen.H - 1},
             true},
            {"frame, bottom-right pixel",
             {client.X + client.W - 1, client.Y + client.H - 1},
             false},
            {"frame, right of the hole",
             {client.X + hole.X + hole.W, client.Y + hole.Y + hole.H / 2},
             false},
            {"frame, below the hole",
             {client.X + hole.X + hole.W / 2, client.Y + hole.Y + hole.H},
             false},
        };
        // The window manager stacks the frame beneath the catcher: the catcher
        // goes back to the bottom.
        XLowerWindow(Server->Dpy(), Catcher->Id());
        Server->Sync();
        Catcher->TakePresses();
        for (const auto& s : spots) {
            Server->MovePointer(s.At.X, s.At.Y);
            QVERIFY2((Server->WindowUnderPointer() == Catcher->Id()) == s.Passes, s.Name);
            if (s.Passes) {
                Server->Click(s.At.X, s.At.Y);
                const std::optional<InputCatcher::Press> got = Catcher->WaitPress(DefaultDeadline);
                QVERIFY2(got && got->At == s.At, s.Name);
            }
        }

        // Closed with no change: the file as it was, byte for byte.
        Server->SendDeleteWindow(frame);
        const std::optional<int> code = program.WaitExit();
        QVERIFY2(code == std::optional<int>(0), program.Output().c_str());
        QCOMPARE(QString::fromStdString(ReadFile(program.SettingsPath())),
                 QString::fromStdString(settings));
    }

    // Weston's output at twice the desktop's pixels: the layout's size is the
    // desktop's, the frame covers twice as many screen pixels each way, and
    // its black and its hole's edges fall on the screen's pixels where the
    // layout puts them, whatever factor Qt is told to scale by besides.
    void scaledWaylandOutput_data() {
        QTest::addColumn<QString>("factor"); // QT_SCALE_FACTOR, or none
        QTest::newRow("output 2") << QString();
        QTest::newRow("output 2, factor 1.5") << "1.5";
    }
    void scaledWaylandOutput() {
        QFETCH(QString, factor);
        if (!Installed(CompositorKind::Weston)) {
            QSKIP("weston is not installed (scripts/install-deps.sh --test)");
        }
        constexpr int Scale = 2;
        XServer server;
        NestedCompositor weston(server, CompositorKind::Weston, Scale);
        QVERIFY2(weston.Ready(), weston.Output().c_str());
        // The pointer, which weston draws, off where the frame comes up.
        server.MovePointer(server.Width() - 1, server.Height() - 1);
        const Rect stored{123, 77, 301, 201};
        const Rect hole{51, 41, 201, 121};
        const std::string settings = Settings(stored, hole);
        auto variables = weston.ClientVariables();
        if (!factor.isEmpty()) {
            variables.emplace_back("QT_SCALE_FACTOR", factor.toStdString());
        }
        Velframe program(VELFRAME_BINARY, nullptr, {.Settings = settings, .Variables = variables});
        // The client area: the smallest rectangle holding every run of at
        // least 40 black pixels in a row (the title's black type is not one).
        const auto blackArea = [&]() -> std::optional<Rect> {
            const Image shot = server.Grab({0, 0, server.Width(), server.Height()});
            int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
            for (int y = 0; y < shot.Area.H; ++y) {
                for (int x = 0; x < shot.Area.W;) {
                    int end = x;
                    while (end < shot.Area.W && shot.At(end, y) == Black) {
                        ++end;
                    }
                    if (end - x >= 40) {
                        left = std::min(left, x);
                        right = std::max(right, end - 1);
                        top = std::min(top, y);
                        bottom = y;
                    }
                    x = std::max(end, x + 1);
                }
            }
            if (right < 0) {
                return std::nullopt;
            }
            return Rect{left, top, right - left + 1, bottom - top + 1};
        };
        std::optional<Rect> client;
        PixelMismatch drawn;
        const bool shown = WaitFor([&] {
            client = blackArea();
            if (!client || client->W != stored.W * Scale || client->H != stored.H * Scale) {
                return false;
            }
            const Rect interior = InteriorOf(hole);
            const Rect onScreen{client->X + interior.X * Scale, client->Y + interior.Y * Scale,
                                interior.W * Scale, interior.H * Scale};
            drawn = CompareFrame(server.Grab(*client), onScreen, DesktopColor);
            return drawn.Count == 0;
        });
        QVERIFY2(shown,
                 ("client area " + ToString(client.value_or(Rect{})) + ", expected " +
                  std::to_string(stored.W * Scale) + " x " + std::to_string(stored.H * Scale) +
                  "; " + drawn.Describe() + "; output:\n" + program.Output())
                     .c_str());
    }
};

QTEST_GUILESS_MAIN(TestScaledWindow)
#include "tst_scaled_window.moc"
