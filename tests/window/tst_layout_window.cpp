// The layout on a real X server under a window manager: the frame and its hole
// come up where the settings file puts them, and leaving (by the menu's exit
// item or the close box) writes back exactly what was on screen.
#include "harness/Files.h"
#include "harness/MenuKeys.h"
#include "harness/Velframe.h"

#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

using namespace vel::xharness;

namespace {

constexpr Rgb Black = 0x000000;

// The settings file: another program's section first, the list last.
std::string Settings(const Rect& Outer, const Rect& Hole, int BorderStyle = 2, int FormStyle = 0,
                     const std::string& Cfg = "FileName1=/layouts/wide.vhl\nCount=1\n") {
    return "; kept as it is\n[Mine]\nx=1\n[Window]\nAlign=0\nFormStyle=" +
           std::to_string(FormStyle) +
           "\nWindowState=0\nBorderStyle=" + std::to_string(BorderStyle) +
           "\n[Position]\nTop=" + std::to_string(Outer.Y) + "\nLeft=" + std::to_string(Outer.X) +
           "\nHeight=" + std::to_string(Outer.H) + "\nWidth=" + std::to_string(Outer.W) +
           "\n[PanelHole]\nTop=" + std::to_string(Hole.Y) + "\nLeft=" + std::to_string(Hole.X) +
           "\nHeight=" + std::to_string(Hole.H) + "\nWidth=" + std::to_string(Hole.W) +
           "\n[Cfg]\n" + Cfg;
}

// A settings file with only the keys given, section by section.
std::string Layout(const std::string& Window, const std::string& Position,
                   const std::string& Hole = "Top=20\nLeft=20\nHeight=6\nWidth=6\n") {
    return "[Window]\n" + Window + "[Position]\n" + Position + "[PanelHole]\n" + Hole;
}

// The work area that the desktop's panels leave, as a desktop without a
// window manager tells it to Wine (_NET_WORKAREA on the root window).
void SetWorkArea(XServer& Server, const Rect& Area) {
    const long value[4] = {Area.X, Area.Y, Area.W, Area.H};
    XChangeProperty(Server.Dpy(), Server.Root(), Server.Intern("_NET_WORKAREA"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(value), 4);
    Server.Sync();
}

// What the Windows program's reader of its windows (velframe_read_texts.exe,
// named by VELFRAME_WINE_READ_TEXTS) tells of the frame: fact by name.
std::map<std::string, std::string> FrameFacts(Velframe& Program) {
    std::map<std::string, std::string> out;
    const char* reader = std::getenv("VELFRAME_WINE_READ_TEXTS");
    std::istringstream lines(Program.RunBeside(reader, {"frame"}).Output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            out[line.substr(0, tab)] = line.substr(tab + 1);
        }
    }
    return out;
}

// Has the reader move the frame or send it a system command, as the reader
// describes; true when it found the frame.
bool SendToFrame(Velframe& Program, std::vector<std::string> Arguments) {
    Arguments.insert(Arguments.begin(), "frame");
    return Program.RunBeside(std::getenv("VELFRAME_WINE_READ_TEXTS"), Arguments).ExitCode ==
           std::optional<int>(0);
}

bool HaveReader() {
    const char* reader = std::getenv("VELFRAME_WINE_READ_TEXTS");
    return reader != nullptr && std::filesystem::exists(reader);
}

// "left,top,right,bottom" as a rectangle.
Rect RectOf(const std::string& Text) {
    int l = 0, t = 0, r = 0, b = 0;
    if (std::sscanf(Text.c_str(), "%d,%d,%d,%d", &l, &t, &r, &b) != 4) {
        return {};
    }
    return {l, t, r - l, b - t};
}

} // namespace

class TestLayoutWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> Server;

    // The frame's outer bounds: its client area and the window manager's frame
    // around it. Wine draws the title bar and borders of a layered window
    // itself: there the frame's X window is the whole of it.
    std::optional<Rect> Outer(XWindow Frame) const {
        if (UnderWine()) {
            return Server->Geometry(Frame);
        }
        const std::optional<Rect> client = Server->Geometry(Frame);
        const std::vector<long> extents = Server->Cardinals(Frame, "_NET_FRAME_EXTENTS");
        if (!client || extents.size() != 4) {
            return std::nullopt;
        }
        return Rect{client->X - int(extents[0]), client->Y - int(extents[2]),
                    client->W + int(extents[0] + extents[1]),
                    client->H + int(extents[2] + extents[3])};
    }

private slots:
    void initTestCase() {
        XServerOptions options;
        options.WindowManager = true;
        Server = std::make_unique<XServer>(options);
    }
    void cleanupTestCase() { Server.reset(); }

    void layoutComesBackAndIsSaved_data() {
        QTest::addColumn<QRect>("stored");   // the frame's outer bounds in the file
        QTest::addColumn<QRect>("hole");     // the hole in the frame's client area
        QTest::addColumn<QPoint>("shownAt"); // where the frame's outer corner must be
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("formStyle");
        QTest::addColumn<bool>("byMenu"); // leave by the menu's exit item, else by the close box
        const QRect bounds(150, 100, 700, 500);
        const QRect hole(50, 40, 400, 300);
        QTest::newRow("on screen, exit from the menu")
            << bounds << hole << QPoint(150, 100) << 2 << 0 << true;
        QTest::newRow("borderless") << bounds << hole << QPoint(150, 100) << 0 << 0 << false;
        QTest::newRow("partly off to the left")
            << QRect(-200, 60, 640, 480) << QRect(250, 30, 300, 200) << QPoint(-200, 60) << 2 << 0
            << true;
        QTest::newRow("off every screen") << QRect(-5000, 100, 600, 400) << QRect(20, 30, 200, 100)
                                          << QPoint(0, 0) << 2 << 0 << false;
    }
    void layoutComesBackAndIsSaved() {
        QFETCH(QRect, stored);
        QFETCH(QRect, hole);
        QFETCH(QPoint, shownAt);
        QFETCH(int, border);
        QFETCH(int, formStyle);
        QFETCH(bool, byMenu);
        const Rect holeRect{hole.x(), hole.y(), hole.width(), hole.height()};
        // The pointer away from where any frame comes up: resting on a strip
        // would give the adjusting look.
        Server->MovePointer(10000, 10000);
        VelframeOptions options;
        options.Settings = Settings({stored.x(), stored.y(), stored.width(), stored.height()},
                                    holeRect, border, formStyle);
        Velframe program(VELFRAME_BINARY, Server.get(), options);
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, ("the frame never showed; output:\n" + program.Output()).c_str());

        // The outer bounds, window manager's frame included, as the file has them.
        const Rect expected{shownAt.x(), shownAt.y(), stored.width(), stored.height()};
        QVERIFY2(WaitFor([&] { return Outer(frame) == expected; }),
                 ("frame at " + ToString(Outer(frame).value_or(Rect{}))).c_str());
        const Rect client = program.ClientArea().value_or(Rect{});

        // The hole on screen: black strips, the root's colour in its interior.
        const Rect onScreen = holeRect.Translated(client.X, client.Y);
        const Rect interior{onScreen.X + 5, onScreen.Y + 20, onScreen.W - 10, onScreen.H - 25};
        const auto holeShows = [&] {
            const Rect around{onScreen.X - 2, onScreen.Y - 2, onScreen.W + 4, onScreen.H + 4};
            const Image image = Server->Grab(around);
            for (int y = image.Area.Y; y < image.Area.Y + image.Area.H; ++y) {
                for (int x = image.Area.X; x < image.Area.X + image.Area.W; ++x) {
                    const Rgb want = interior.Contains(x, y) ? Server->RootColor() : Black;
                    if (image.At(x, y) != want) {
                        return false;
                    }
                }
            }
            return image.Area.W > 0;
        };
        QVERIFY2(WaitFor(holeShows), ("hole not at " + ToString(onScreen)).c_str());

        if (byMenu) {
            // Open the popup menu on the frame and choose "終了(&X)" by its key.
            // On a part of the frame that is on the screen. The pointer may have
            // rested on a strip when the frame came up, leaving it see-through
            // until the pointer leaves: point first and wait for the frame.
            const int x = std::max(client.X, 0) + 2;
            const int y = std::max(client.Y, 0) + 2;
            Server->MovePointer(x, y);
            QVERIFY2(WaitFor([&] { return Server->PixelAt(x, y) == Black; }), "frame not drawn");
            Server->Click(x, y, RightButton);
            QVERIFY2(WaitFor([&] { return !program.ShownPopups().empty(); }), "no popup menu");
            Server->Key("x");
        } else {
            Server->SendDeleteWindow(frame);
        }
        const std::optional<int> code = program.WaitExit();
        QVERIFY2(code.has_value(), "still running after the exit command");
        QVERIFY2(*code == 0,
                 ("exit code " + std::to_string(*code) + "; output:\n" + program.Output()).c_str());

        // Every value as it was on screen, every other line as it was.
        QCOMPARE(QString::fromStdString(ReadFile(program.SettingsPath())),
                 QString::fromStdString(Settings(expected, holeRect, border, formStyle)));
    }

    // The window manager's borders around the frame (under Wine, Wine's own):
    // left + right, top + bottom.
    Point Extents(const Velframe& Program, XWindow Frame) const {
        if (UnderWine()) {
            const std::optional<Rect> o = Server->Geometry(Frame);
            const std::optional<Rect> c = Program.ClientArea();
            return o && c ? Point{o->W - c->W, o->H - c->H} : Point{};
        }
        const std::vector<long> e = Server->Cardinals(Frame, "_NET_FRAME_EXTENTS");
        return e.size() == 4 ? Point{int(e[0] + e[1]), int(e[2] + e[3])} : Point{};
    }

    // A saved size too small to show anything still gives a frame on the
    // screen, with a client area that holds the smallest hole and a band
    // around it; that size is saved, so the next start shows it too.
    void smallSizesComeUpVisible_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("lowHeight"); // the height is raised to the smallest
        QTest::addColumn<bool>("lowWidth");
        QTest::newRow("height 25") << 25 << 500 << true << false;
        QTest::newRow("width 2") << 400 << 2 << false << true;
        QTest::newRow("both 0") << 0 << 0 << true << true;
        QTest::newRow("both the lowest integer")
            << int(-2147483648LL) << int(-2147483648LL) << true << true;
    }
    void smallSizesComeUpVisible() {
        QFETCH(int, height);
        QFETCH(int, width);
        QFETCH(bool, lowHeight);
        QFETCH(bool, lowWidth);
        Server->MovePointer(10000, 10000);
        VelframeOptions options;
        options.Settings = Layout("", "Top=100\nLeft=150\nHeight=" + std::to_string(height) +
                                          "\nWidth=" + std::to_string(width) + "\n");
        Velframe program(VELFRAME_BINARY, Server.get(), options);
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, ("the frame never showed; output:\n" + program.Output()).c_str());
        const Point extents = Extents(program, frame);
        const int smallest = 36; // the smallest hole, 6, with a 15-pixel band each side
        const Rect expected{150, 100, lowWidth ? smallest + extents.X : width,
                            lowHeight ? smallest + extents.Y : height};
        QVERIFY2(WaitFor([&] { return Outer(frame) == expected; }),
                 ("frame at " + ToString(Outer(frame).value_or(Rect{})) + ", expected " +
                  ToString(expected))
                     .c_str());
        // Every pixel of the client area is the frame's black (the 6-pixel hole is all strip).
        const Rect client = program.ClientArea().value_or(Rect{});
        QVERIFY(client.W >= smallest && client.H >= smallest);
        const Rect corner{client.X, client.Y, smallest, smallest};
        QVERIFY2(WaitFor([&] {
                     const Image image = Server->Grab(corner);
                     return std::all_of(image.Pixels.begin(), image.Pixels.end(),
                                        [](Rgb p) { return p == Black; });
                 }),
                 "the frame is not drawn");
        Server->SendDeleteWindow(frame);
        QCOMPARE(program.WaitExit().value_or(-1), 0);
        const std::string saved = ReadFile(program.SettingsPath());
        QCOMPARE(IniValue(saved, "Position", "Height").value_or(-1), expected.H);
        QCOMPARE(IniValue(saved, "Position", "Width").value_or(-1), expected.W);
    }

    // A saved size far beyond the screen gives a frame the size of the desktop,
    // and that is what is saved.
    void hugeSizeIsTheDesktop() {
        Server->MovePointer(10000, 10000);
        VelframeOptions options;
        options.Settings = Layout("", "Top=0\nLeft=0\nHeight=32767\nWidth=32767\n",
                                  "Top=100\nLeft=100\nHeight=300\nWidth=400\n");
        Velframe program(VELFRAME_BINARY, Server.get(), options);
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, ("the frame never showed; output:\n" + program.Output()).c_str());
        const Rect desktop{0, 0, Server->Width(), Server->Height()};
        QVERIFY2(WaitFor([&] { return Outer(frame) == desktop; }),
                 ("frame at " + ToString(Outer(frame).value_or(Rect{}))).c_str());
        Server->SendDeleteWindow(frame);
        QCOMPARE(program.WaitExit().value_or(-1), 0);
        const std::string saved = ReadFile(program.SettingsPath());
        QCOMPARE(IniValue(saved, "Position", "Height").value_or(-1), desktop.H);
        QCOMPARE(IniValue(saved, "Position", "Width").value_or(-1), desktop.W);
    }

    // The frame asks the window manager never to make its client area larger
    // than the desktop, so a resize by hand or by request stops there, even
    // for a frame that reaches past the screen.
    void resizeStopsAtTheDesktop() {
        Server->MovePointer(10000, 10000);
        VelframeOptions options;
        options.Settings = Layout("", "Top=-300\nLeft=-400\nHeight=600\nWidth=800\n",
                                  "Top=320\nLeft=420\nHeight=100\nWidth=100\n");
        Velframe program(VELFRAME_BINARY, Server.get(), options);
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, ("the frame never showed; output:\n" + program.Output()).c_str());
        QVERIFY(WaitFor([&] { return Outer(frame) == Rect{-400, -300, 800, 600}; }));
        if (UnderWine()) {
            QSKIP("Wine keeps a window's largest size to its own resizing and asks the window "
                  "manager for none: a resize asked of the window manager is not held back");
        }
        const std::optional<Point> limit = Server->MaxSizeHint(frame);
        QVERIFY2(limit.has_value(), "no largest size asked for");
        QCOMPARE(limit->X, Server->Width());
        QCOMPARE(limit->Y, Server->Height());
        const Rect before = *Server->Geometry(frame);
        Server->RequestResize(frame, 5000, 4000);
        const Rect desktopSized{before.X, before.Y, Server->Width(), Server->Height()};
        QVERIFY2(WaitFor([&] { return Server->Geometry(frame) == desktopSized; }),
                 ("resized to " + ToString(Server->Geometry(frame).value_or(Rect{}))).c_str());
        Server->SendDeleteWindow(frame);
        QCOMPARE(program.WaitExit().value_or(-1), 0);
    }

    // A frame that comes up maximised saves the place it goes back to when it
    // is restored, the same on every run, whenever the window manager's
    // answers come in.
    void maximisedFrameSavesItsNormalPlace() {
        const std::string settings =
            Layout("WindowState=2\n", "Top=200\nLeft=300\nHeight=400\nWidth=500\n",
                   "Top=20\nLeft=30\nHeight=100\nWidth=200\n");
        std::vector<std::string> saved;
        for (int run = 0; run < 5; ++run) {
            Server->MovePointer(10000, 10000);
            VelframeOptions options;
            options.Settings = settings;
            Velframe program(VELFRAME_BINARY, Server.get(), options);
            const XWindow frame = program.WaitForFrame();
            QVERIFY2(frame != 0, ("the frame never showed; output:\n" + program.Output()).c_str());
            QVERIFY2(WaitFor([&] {
                         const std::optional<Rect> r = Outer(frame);
                         return Server->HasAtom(frame, "_NET_WM_STATE",
                                                "_NET_WM_STATE_MAXIMIZED_VERT") &&
                                r == Rect{0, 0, Server->Width(), Server->Height()};
                     }),
                     "not maximised");
            Server->SendDeleteWindow(frame);
            QCOMPARE(program.WaitExit().value_or(-1), 0);
            saved.push_back(ReadFile(program.SettingsPath()));
        }
        for (const std::string& text : saved) {
            QCOMPARE(QString::fromStdString(text), QString::fromStdString(saved.front()));
        }
        QCOMPARE(IniValue(saved.front(), "Window", "WindowState").value_or(-1), 2);
        QCOMPARE(IniValue(saved.front(), "Position", "Top").value_or(-1), 200);
        QCOMPARE(IniValue(saved.front(), "Position", "Left").value_or(-1), 300);
        QCOMPARE(IniValue(saved.front(), "Position", "Height").value_or(-1), 400);
        QCOMPARE(IniValue(saved.front(), "Position", "Width").value_or(-1), 500);
    }

    // Moved by hand, then maximised as its caption's button or the system's
    // key does: the client area reaches every edge of the work area (a
    // border lies beyond it, the title bar inside its top; without a border
    // the client area is the whole screen); what is saved is where the frame
    // goes back to, and the next start, maximised, restores it there. A panel
    // at the left and top moves the work area away from the screen's corner.
    // On a server of its own without a window manager, where Wine places a
    // maximised window itself as Windows does (a window manager fits the
    // whole window, border and all, into the work area). Wine leaves the X
    // window of a maximised window where it was for a window manager to
    // place, so the screen does not show what Windows would: the window's
    // rectangles as the Windows programs see them are checked.
    void maximisedByHandReturnsWhereItWas_data() {
        QTest::addColumn<int>("panelLeft");
        QTest::addColumn<int>("panelTop");
        QTest::addColumn<bool>("border");
        QTest::newRow("no panel") << 0 << 0 << true;
        QTest::newRow("panel at the left and top") << 100 << 50 << true;
        QTest::newRow("panel at the left and top, no border") << 100 << 50 << false;
    }
    void maximisedByHandReturnsWhereItWas() {
        QFETCH(int, panelLeft);
        QFETCH(int, panelTop);
        QFETCH(bool, border);
        if (!UnderWine()) {
            QSKIP("the caption's buttons and the system's keys are sent by a Windows program "
                  "beside the Windows build; the Linux frame's maximised place is checked by "
                  "maximisedFrameSavesItsNormalPlace");
        }
        QVERIFY2(HaveReader(), "VELFRAME_WINE_READ_TEXTS names no reader of windows");
        XServer server;
        const Rect work{panelLeft, panelTop, server.Width() - panelLeft,
                        server.Height() - panelTop};
        if (panelLeft > 0 || panelTop > 0) {
            SetWorkArea(server, work);
        }
        server.MovePointer(10000, 10000);
        const Rect normal{300, 200, 600, 400};
        std::string saved;
        {
            VelframeOptions options;
            options.Settings = Layout(border ? "" : "BorderStyle=0\n",
                                      "Top=" + std::to_string(panelTop + 20) +
                                          "\nLeft=" + std::to_string(panelLeft + 20) +
                                          "\nHeight=420\nWidth=563\n");
            Velframe program(VELFRAME_BINARY, &server, options);
            const XWindow frame = program.WaitForFrame();
            QVERIFY2(frame != 0, ("the frame never showed; output:\n" + program.Output()).c_str());
            QVERIFY(SendToFrame(program, {"place", "300", "200", "600", "400"}));
            QVERIFY(WaitFor([&] { return RectOf(FrameFacts(program)["window"]) == normal; }));
            QVERIFY(SendToFrame(program, {"command", "maximize"}));
            std::map<std::string, std::string> f;
            QVERIFY(WaitFor([&] {
                f = FrameFacts(program);
                return f["state"] == "maximized";
            }));
            QCOMPARE(RectOf(f["work"]), work);
            const Rect client = RectOf(f["client"]);
            const std::string where =
                "client area " + ToString(client) + " in the work area " + ToString(work);
            if (border) {
                QVERIFY2(client.X == work.X && client.X + client.W == work.X + work.W &&
                             client.Y > work.Y && client.Y + client.H == work.Y + work.H,
                         where.c_str());
            } else {
                QVERIFY2(client == (Rect{0, 0, server.Width(), server.Height()}), where.c_str());
            }
            server.SendDeleteWindow(frame);
            QCOMPARE(program.WaitExit().value_or(-1), 0);
            saved = ReadFile(program.SettingsPath());
        }
        QCOMPARE(IniValue(saved, "Window", "WindowState").value_or(-1), 2);
        QCOMPARE(IniValue(saved, "Position", "Top").value_or(-1), normal.Y);
        QCOMPARE(IniValue(saved, "Position", "Left").value_or(-1), normal.X);
        QCOMPARE(IniValue(saved, "Position", "Height").value_or(-1), normal.H);
        QCOMPARE(IniValue(saved, "Position", "Width").value_or(-1), normal.W);

        VelframeOptions options;
        options.Settings = saved;
        Velframe program(VELFRAME_BINARY, &server, options);
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, ("the frame never showed; output:\n" + program.Output()).c_str());
        QVERIFY(WaitFor([&] { return FrameFacts(program)["state"] == "maximized"; }));
        QVERIFY(SendToFrame(program, {"command", "restore"}));
        std::string window;
        QVERIFY2(WaitFor([&] {
                     window = FrameFacts(program)["window"];
                     return RectOf(window) == normal;
                 }),
                 ("restored to " + window).c_str());
        server.SendDeleteWindow(frame);
        QCOMPARE(program.WaitExit().value_or(-1), 0);
    }

    // A hand resize stops at the smallest frame a layout loads: a client area
    // with room for the smallest hole and a band around it. That is what is
    // saved. Wine's own resizing by the border it draws, on a server without
    // a window manager (one would resize the window by its own rules).
    void handResizeStopsAtTheSmallestFrame() {
        if (!UnderWine()) {
            QSKIP("Wine's own resizing by the border it draws; the Linux frame is resized by "
                  "the window manager");
        }
        QVERIFY2(HaveReader(), "VELFRAME_WINE_READ_TEXTS names no reader of windows");
        XServer server;
        server.MovePointer(10000, 10000);
        VelframeOptions options;
        options.Settings = Layout("", "Top=200\nLeft=300\nHeight=400\nWidth=500\n");
        Velframe program(VELFRAME_BINARY, &server, options);
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, ("the frame never showed; output:\n" + program.Output()).c_str());
        const Rect before{300, 200, 500, 400};
        QVERIFY(WaitFor([&] { return RectOf(FrameFacts(program)["window"]) == before; }));
        // The bottom right corner of the border, dragged up and left past the
        // top left corner; let go once the frame has stopped shrinking.
        const Point grip{before.X + before.W - 2, before.Y + before.H - 2};
        server.MovePointer(grip.X, grip.Y);
        server.Press(LeftButton);
        for (int i = 1; i <= 10; ++i) {
            server.MovePointer(grip.X - (before.W + 100) * i / 10,
                               grip.Y - (before.H + 100) * i / 10);
        }
        Rect window;
        const bool shrunk = WaitFor([&] {
            const Rect now = RectOf(FrameFacts(program)["window"]);
            const bool settled = now.W < before.W && now == window;
            window = now;
            return settled;
        });
        server.Release(LeftButton);
        QVERIFY2(shrunk, ("the frame never took the drag; it is at " + ToString(window)).c_str());
        const int smallest = 36; // the smallest hole, 6, with a 15-pixel band each side
        std::map<std::string, std::string> f;
        QVERIFY(WaitFor([&] {
            f = FrameFacts(program);
            return RectOf(f["window"]) == window;
        }));
        const Rect client = RectOf(f["client"]);
        QVERIFY2(client.W == smallest && client.H == smallest,
                 ("client area " + ToString(client)).c_str());
        server.SendDeleteWindow(frame);
        QCOMPARE(program.WaitExit().value_or(-1), 0);
        const std::string saved = ReadFile(program.SettingsPath());
        QCOMPARE(IniValue(saved, "Position", "Height").value_or(-1), window.H);
        QCOMPARE(IniValue(saved, "Position", "Width").value_or(-1), window.W);
    }

    // A Left without a usable Top: the frame's outer corner goes to that left
    // edge and the top the frame had, with its title bar on the screen; what
    // is saved is where the frame was.
    void missingTopKeepsTheTitleBarOnScreen_data() {
        QTest::addColumn<QByteArray>("top"); // the Top line, if any
        QTest::newRow("no Top") << QByteArray();
        QTest::newRow("Top not a number") << QByteArray("Top=abc\n");
    }
    void missingTopKeepsTheTitleBarOnScreen() {
        QFETCH(QByteArray, top);
        Server->MovePointer(10000, 10000);
        VelframeOptions options;
        options.Settings = Layout("", top.toStdString() + "Left=300\nHeight=400\nWidth=500\n",
                                  "Top=50\nLeft=50\nHeight=200\nWidth=200\n");
        Velframe program(VELFRAME_BINARY, Server.get(), options);
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, ("the frame never showed; output:\n" + program.Output()).c_str());
        QVERIFY2(WaitFor([&] {
                     return Outer(frame) == Rect{300, 0, 500, 400};
                 }),
                 ("frame at " + ToString(Outer(frame).value_or(Rect{}))).c_str());
        Server->SendDeleteWindow(frame);
        QCOMPARE(program.WaitExit().value_or(-1), 0);
        const std::string saved = ReadFile(program.SettingsPath());
        QCOMPARE(IniValue(saved, "Position", "Top").value_or(-1), 0);
        QCOMPARE(IniValue(saved, "Position", "Left").value_or(-1), 300);
    }

    // A layout that puts the frame on top changes the window's flags before it
    // is first shown: the hole must still be see-through.
    void alwaysOnTopLayoutKeepsTheHole() {
        VelframeOptions options;
        options.Settings = Settings({150, 100, 700, 500}, {50, 40, 400, 300}, 2, 3);
        Velframe program(VELFRAME_BINARY, Server.get(), options);
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, ("the frame never showed; output:\n" + program.Output()).c_str());
        QVERIFY(WaitFor(
            [&] { return Server->HasAtom(frame, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); }));
        QVERIFY(WaitFor([&] {
            const std::optional<Rect> client = program.ClientArea();
            if (!client) {
                return false;
            }
            const Rect interior{client->X + 55, client->Y + 60, 390, 275};
            const Image image = Server->Grab(interior);
            return std::all_of(image.Pixels.begin(), image.Pixels.end(),
                               [&](Rgb p) { return p == Server->RootColor(); }) &&
                   Server->PixelAt(interior.X - 1, interior.Y) == Black &&
                   Server->PixelAt(interior.X, interior.Y - 1) == Black;
        }));
        Server->SendDeleteWindow(frame);
        QCOMPARE(program.WaitExit().value_or(-1), 0);
    }

    // A recent layout file that is gone or is no layout file: an error box
    // names it, and once it is closed the frame is as it was, on top and
    // borderless, with its list; so is what it saves at exit.
    void unloadableRecentLayout_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("a folder named x.vhl") << "folder";
        QTest::newRow("1 MB binary") << "binary";
        QTest::newRow("70 MB") << "huge";
        if (UnderWine()) {
            // Windows opens the console for this name, in any folder.
            QTest::newRow("device name con.vhl") << "con";
        }
    }
    void unloadableRecentLayout() {
        QFETCH(QString, kind);
        QTemporaryDir layouts;
        const std::filesystem::path good = layouts.filePath("good.vhl").toStdString();
        const std::filesystem::path bad =
            layouts.filePath(kind == "con" ? "con.vhl" : "x.vhl").toStdString();
        std::ofstream(good) << "[PanelHole]\nLeft=61\n";
        if (kind == "folder") {
            std::filesystem::create_directory(bad);
        } else if (kind == "binary") {
            std::string bytes(1000000, '\0');
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                bytes[i] = char(i * 7919 % 251);
            }
            std::ofstream(bad, std::ios::binary) << bytes;
        } else if (kind == "huge") {
            std::ofstream(bad) << "[PanelHole]\nLeft=62\n";
            std::filesystem::resize_file(bad, 70 << 20);
        }
        // The names as the program sees them: under Wine, on the drive that
        // maps the Linux root.
        const auto shown = [](const std::filesystem::path& P) {
            if (!UnderWine()) {
                return P.string();
            }
            std::string name = "Z:" + P.string();
            std::replace(name.begin(), name.end(), '/', '\\');
            return name;
        };
        const Rect outer{150, 100, 700, 500};
        const Rect hole{50, 40, 400, 300};
        VelframeOptions options;
        options.Settings =
            Settings(outer, hole, 0, 3,
                     "FileName1=" + shown(good) + "\nFileName2=" + shown(bad) + "\nCount=2\n");
        Server->MovePointer(10000, 10000);
        Velframe program(VELFRAME_BINARY, Server.get(), options);
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, ("the frame never showed; output:\n" + program.Output()).c_str());

        // On top, borderless, where the file puts it, the hole see-through.
        const auto asLoaded = [&]() -> std::string {
            if (!Server->HasAtom(frame, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE")) {
                return "not on top";
            }
            if (Extents(program, frame) != Point{0, 0}) {
                return "has a border";
            }
            if (Outer(frame) != outer) {
                return "at " + ToString(Outer(frame).value_or(Rect{}));
            }
            const Rect client = program.ClientArea().value_or(Rect{});
            const Rect interior{client.X + hole.X + 5, client.Y + hole.Y + 20, hole.W - 10,
                                hole.H - 25};
            const Image image = Server->Grab(interior);
            const bool seeThrough = std::all_of(image.Pixels.begin(), image.Pixels.end(),
                                                [&](Rgb p) { return p == Server->RootColor(); });
            return seeThrough && Server->PixelAt(interior.X - 1, interior.Y) == Black
                       ? ""
                       : "hole not at " + ToString(interior);
        };
        std::string problem;
        QVERIFY2(WaitFor([&] { return (problem = asLoaded()).empty(); }), problem.c_str());

        // The second recent item, by the keyboard.
        const Rect client = program.ClientArea().value_or(Rect{});
        Server->MovePointer(client.X + 2, client.Y + 2);
        QVERIFY2(WaitFor([&] { return Server->PixelAt(client.X + 2, client.Y + 2) == Black; }),
                 "frame not drawn");
        Server->Click(client.X + 2, client.Y + 2, RightButton);
        QVERIFY2(WaitFor([&] { return !program.ShownPopups().empty(); }), "no popup menu");
        QVERIFY(WalkMenuTo(*Server, "2."));
        Server->Key("Return");

        XWindow box = 0;
        QVERIFY2(WaitFor([&] {
                     for (const XWindow w : Server->Clients()) {
                         if (w != frame && Server->IsMapped(w) && Server->Title(w) == FrameTitle) {
                             box = w;
                         }
                     }
                     return box != 0;
                 }),
                 ("no error box; output:\n" + program.Output()).c_str());
        // Its text names the file, as another Windows program reads it. The
        // Linux build's box is a Qt widget whose text no other program can
        // read: the unit test checks it there.
        if (UnderWine()) {
            const char* reader = std::getenv("VELFRAME_WINE_READ_TEXTS");
            QVERIFY2(reader != nullptr && std::filesystem::exists(reader),
                     "VELFRAME_WINE_READ_TEXTS names no reader of window texts");
            std::string output;
            QVERIFY2(
                WaitFor([&] {
                    output = program.RunBeside(reader, {"message-box"}).Output;
                    return output.find(shown(bad)) != std::string::npos;
                }),
                ("no window names " + shown(bad) + "; the reader printed:\n" + output).c_str());
        }
        QVERIFY2(WaitFor([&] { return Server->HasFocus(box); }),
                 "the error box never had the keyboard focus");
        // The box lies above the frame, which stays on top: no part of it is
        // hidden behind the frame's black.
        QVERIFY2(WaitFor([&] {
                     const Image image = Server->Grab(Server->Geometry(box).value_or(Rect{}));
                     const auto black = std::count(image.Pixels.begin(), image.Pixels.end(), Black);
                     return !image.Pixels.empty() &&
                            black * 10 < static_cast<long>(image.Pixels.size());
                 }),
                 "the error box is behind the frame");
        Server->Key("Return");
        QVERIFY2(WaitFor([&] { return !Server->Exists(box) || !Server->IsMapped(box); }),
                 "the error box stays");
        QVERIFY2(WaitFor([&] { return (problem = asLoaded()).empty(); }), problem.c_str());

        Server->SendDeleteWindow(frame);
        QCOMPARE(program.WaitExit().value_or(-1), 0);
        QCOMPARE(QString::fromStdString(ReadFile(program.SettingsPath())),
                 QString::fromStdString(*options.Settings));
    }

    // A settings file that cannot be written: the error is reported in a box
    // with the program's title when the frame closes, and the exit code stays 0.
    void unwritableSettingsAtExit() {
        VelframeOptions options;
        options.Settings = Settings({100, 100, 500, 400}, {20, 30, 200, 100});
        Velframe program(VELFRAME_BINARY, Server.get(), options);
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, ("the frame never showed; output:\n" + program.Output()).c_str());
        std::filesystem::permissions(program.SettingsPath(),
                                     std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
        Server->SendDeleteWindow(frame);
        XWindow box = 0;
        QVERIFY2(WaitFor([&] {
                     for (const XWindow w : Server->Clients()) {
                         if (w != frame && Server->IsMapped(w) && Server->Title(w) == FrameTitle) {
                             box = w;
                         }
                     }
                     return box != 0;
                 }),
                 ("no error box; output:\n" + program.Output()).c_str());
        QVERIFY(!Server->IsMapped(frame) || !Server->Exists(frame));
        // The box gets the keyboard once the window manager has focused it,
        // which under Wine comes well after it is mapped: a key sent before
        // goes to the window that held the focus and is lost.
        QVERIFY2(
            WaitFor([&] { return Server->HasFocus(box); }),
            ("the error box never had the keyboard focus; output:\n" + program.Output()).c_str());
        Server->Key("Return");
        const std::optional<int> code = program.WaitExit();
        QVERIFY2(code.has_value(), "still running after the error box was dismissed");
        QCOMPARE(*code, 0);
        QCOMPARE(QString::fromStdString(ReadFile(program.SettingsPath())),
                 QString::fromStdString(*options.Settings));
    }
};

QTEST_GUILESS_MAIN(TestLayoutWindow)
#include "tst_layout_window.moc"
