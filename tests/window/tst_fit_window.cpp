// Fitting the hole to a video: mpv plays a generated moving pattern at a known
// place beneath the frame (under openbox); after the menu's command the hole's
// see-through interior is the player's picture to the pixel, whatever the
// frame's mode, and the settings file keeps the new hole. A paused player
// leaves the hole where it was and brings up the error box.
#include "Printers.h"
#include "harness/Files.h"
#include "harness/MenuKeys.h"
#include "harness/Velframe.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

using namespace vel::xharness;

Q_DECLARE_METATYPE(vel::xharness::Rect)

namespace {

// The popup menu's item that fits the hole.
constexpr const char* FitItem = "動画に合わせる";
constexpr int PatternWidth = 480;
constexpr int PatternHeight = 270;

// The layout: the frame's outer bounds, its modes, and the hole.
std::string Settings(const Rect& Outer, const Rect& Hole, int WindowState, int BorderStyle,
                     int FormStyle) {
    return "[Window]\nAlign=0\nFormStyle=" + std::to_string(FormStyle) +
           "\nWindowState=" + std::to_string(WindowState) +
           "\nBorderStyle=" + std::to_string(BorderStyle) +
           "\n[Position]\nTop=" + std::to_string(Outer.Y) + "\nLeft=" + std::to_string(Outer.X) +
           "\nHeight=" + std::to_string(Outer.H) + "\nWidth=" + std::to_string(Outer.W) +
           "\n[PanelHole]\nTop=" + std::to_string(Hole.Y) + "\nLeft=" + std::to_string(Hole.X) +
           "\nHeight=" + std::to_string(Hole.H) + "\nWidth=" + std::to_string(Hole.W) + "\n";
}

// The see-through part of a shaped window's area W × H: what no rectangle of
// its shape covers. Its bounds, and whether it fills them exactly.
struct SeeThrough {
    Rect Bounds;
    bool Rectangular = false;
};

SeeThrough SeeThroughOf(const std::vector<Rect>& Shape, int W, int H) {
    std::vector<char> covered(static_cast<std::size_t>(W) * H, 0);
    for (const Rect& r : Shape) {
        for (int y = std::max(0, r.Y); y < std::min(H, r.Y + r.H); ++y) {
            for (int x = std::max(0, r.X); x < std::min(W, r.X + r.W); ++x) {
                covered[static_cast<std::size_t>(y) * W + x] = 1;
            }
        }
    }
    int x0 = W, y0 = H, x1 = -1, y1 = -1;
    long count = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (covered[static_cast<std::size_t>(y) * W + x] == 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
                ++count;
            }
        }
    }
    if (count == 0) {
        return {};
    }
    const Rect bounds{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    return {bounds, count == static_cast<long>(bounds.W) * bounds.H};
}

// How often the process's main thread has gone to sleep and been woken.
long Wakeups(pid_t Pid) {
    std::istringstream in(ReadFile("/proc/" + std::to_string(Pid) + "/status"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
            return std::stol(line.substr(line.find(':') + 1));
        }
    }
    return -1;
}

} // namespace

class TestFitWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> Server;
    std::unique_ptr<QTemporaryDir> Folder;
    std::string Pattern; // a lossless moving test pattern, one second long
    std::string PlayersSeen;

    // A player at a place on the screen, without border, looping the pattern.
    std::unique_ptr<Process> Player(const Rect& Window, bool Paused) {
        std::vector<std::string> argv = {
            "mpv",
            "--no-config",
            "--really-quiet",
            "--vo=x11",
            "--no-osc",
            "--no-border",
            "--no-audio",
            "--ao=null",
            "--loop=inf",
            "--no-input-default-bindings",
            "--keepaspect-window=no",
            "--geometry=" + std::to_string(Window.W) + "x" + std::to_string(Window.H) + "+" +
                std::to_string(Window.X) + "+" + std::to_string(Window.Y),
        };
        if (Paused) {
            argv.push_back("--pause");
        }
        argv.push_back(Pattern);
        const Environment env =
            WithVariable(CurrentEnvironment(), "DISPLAY", Server->DisplayName());
        return std::make_unique<Process>(argv, env, Folder->filePath("mpv.log").toStdString());
    }

    // Waits until the player's window stands where it was asked to and shows
    // its picture: changing, unless it is paused.
    bool PlayerShown(const Rect& Window, const Rect& Picture, bool Paused) {
        const int x = Picture.X + Picture.W / 2;
        const int y = Picture.Y + Picture.H / 2;
        return WaitFor([&] {
            bool placed = false;
            PlayersSeen.clear();
            for (const XWindow w : Server->Clients()) {
                if (Server->WmClass(w).find("mpv") != std::string::npos && Server->IsMapped(w)) {
                    const Rect at = Server->Geometry(w).value_or(Rect{});
                    PlayersSeen += ToString(at) + " ";
                    placed = placed || at == Window;
                }
            }
            if (!placed || Server->PixelAt(x, y) == Server->RootColor()) {
                return false;
            }
            if (Paused) {
                return true;
            }
            const Rgb before = Server->PixelAt(x, y);
            return WaitFor([&] { return Server->PixelAt(x, y) != before; }, 300ms);
        });
    }

    // Opens the menu on the frame beside the hole and chooses the fit by keyboard.
    bool ChooseFit(Velframe& Program, const Rect& Client) {
        Server->Click(Client.X + 3, Client.Y + 3, RightButton);
        if (!WaitFor([&] { return !Program.ShownPopups().empty(); })) {
            qWarning("no menu for a right click on the frame at %d,%d", Client.X + 3, Client.Y + 3);
            return false;
        }
        if (!WalkMenuTo(*Server, FitItem)) {
            return false;
        }
        Server->Key("Return");
        return WaitFor([&] { return Program.ShownPopups().empty(); });
    }

    // The frame's see-through part, in its client coordinates. The shape is
    // the frame window's own: Wine draws the title bar and borders of a
    // layered window inside its X window, around the client area.
    SeeThrough FrameSeeThrough(XWindow Frame, const Rect& Client) const {
        const Rect outer = Server->Geometry(Frame).value_or(Rect{});
        SeeThrough s = SeeThroughOf(Server->ShapeRects(Frame), outer.W, outer.H);
        s.Bounds = s.Bounds.Translated(outer.X - Client.X, outer.Y - Client.Y);
        return s;
    }

    // The frame's client area on the root.
    Rect ClientOf(const Velframe& Program, XWindow Frame) const {
        return UnderWine() ? Program.ClientArea().value_or(Rect{})
                           : Server->Geometry(Frame).value_or(Rect{});
    }

    XWindow ErrorBox(XWindow Frame) const {
        for (const XWindow w : Server->Clients()) {
            if (w != Frame && Server->IsMapped(w) && Server->Title(w) == "エラー") {
                return w;
            }
        }
        return 0;
    }

private slots:
    void initTestCase() {
        Folder = std::make_unique<QTemporaryDir>();
        QVERIFY(Folder->isValid());
        Pattern = Folder->filePath("pattern.mkv").toStdString();
        // Every pixel changes by 8 to 16 levels a frame; stored without loss,
        // so the picture's edge pixels are the pattern's own.
        const std::string source =
            "nullsrc=s=" + std::to_string(PatternWidth) + "x" + std::to_string(PatternHeight) +
            ":r=30:d=1,format=gbrp,geq=r='mod(X+8*N,256)':g='mod(2*Y+12*N,256)':b='mod(X+Y+16*N,"
            "256)'";
        Process ffmpeg({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source, "-c:v",
                        "ffv1", Pattern},
                       CurrentEnvironment(), Folder->filePath("ffmpeg.log").toStdString());
        QCOMPARE(ffmpeg.WaitExit(60s), std::optional<int>(0));
        XServerOptions options;
        options.WindowManager = true;
        Server = std::make_unique<XServer>(options);
    }
    void cleanupTestCase() {
        Server.reset();
        Folder.reset();
    }

    void fit_data() {
        QTest::addColumn<Rect>("outer");        // the frame's outer bounds
        QTest::addColumn<int>("windowState");   // 2: maximised
        QTest::addColumn<int>("borderStyle");   // 0: none
        QTest::addColumn<int>("formStyle");     // 3: always on top
        QTest::addColumn<Rect>("player");       // the player's window
        QTest::addColumn<Rect>("picture");      // its picture, on the root
        QTest::addColumn<Rect>("secondPlayer"); // a smaller one, when W > 0
        QTest::addColumn<bool>("paused");
        const int w = PatternWidth;
        const int h = PatternHeight;
        QTest::newRow("normal frame")
            << Rect{150, 100, 700, 520} << 0 << 2 << 0 << Rect{260, 200, w, h}
            << Rect{260, 200, w, h} << Rect{} << false;
        // A wide pattern in a taller window: bars above and below.
        QTest::newRow("letterboxed, full screen frame")
            << Rect{150, 100, 700, 520} << 2 << 0 << 0 << Rect{270, 180, w, 400}
            << Rect{270, 245, w, h} << Rect{} << false;
        QTest::newRow("a smaller player beside it, borderless on top")
            << Rect{100, 120, 820, 420} << 0 << 0 << 3 << Rect{150, 200, w, h}
            << Rect{150, 200, w, h} << Rect{740, 300, 120, 68} << false;
        QTest::newRow("paused player")
            << Rect{150, 100, 700, 520} << 0 << 2 << 0 << Rect{260, 200, w, h}
            << Rect{260, 200, w, h} << Rect{} << true;
    }
    void fit() {
        QFETCH(Rect, outer);
        QFETCH(int, windowState);
        QFETCH(int, borderStyle);
        QFETCH(int, formStyle);
        QFETCH(Rect, player);
        QFETCH(Rect, picture);
        QFETCH(Rect, secondPlayer);
        QFETCH(bool, paused);

        const std::unique_ptr<Process> mpv = Player(player, paused);
        QVERIFY2(PlayerShown(player, picture, paused),
                 ("the player never showed its picture; players at " + PlayersSeen + "; log:\n" +
                  ReadFile(Folder->filePath("mpv.log").toStdString()))
                     .c_str());
        std::unique_ptr<Process> second;
        if (secondPlayer.W > 0) {
            second = Player(secondPlayer, false);
            QVERIFY(PlayerShown(secondPlayer, secondPlayer, false));
        }

        const Rect startHole{10, 25, 150, 90};
        VelframeOptions options;
        options.Settings = Settings(outer, startHole, windowState, borderStyle, formStyle);
        Velframe program(VELFRAME_BINARY, Server.get(), options);
        const XWindow frame = program.WaitForFrame();
        QVERIFY2(frame != 0, ("the frame never showed; output:\n" + program.Output()).c_str());
        Rect client;
        const Rect startInterior{startHole.X + 5, startHole.Y + 20, startHole.W - 10,
                                 startHole.H - 25};
        // The frame in its mode, over the player, its hole where the file put it.
        QVERIFY(WaitFor([&] {
            client = ClientOf(program, frame);
            const bool placed = windowState == 2
                                    ? client == Rect{0, 0, Server->Width(), Server->Height()}
                                    : client.Contains(picture.X, picture.Y);
            const SeeThrough s = FrameSeeThrough(frame, client);
            return placed && s.Rectangular && s.Bounds == startInterior;
        }));

        QVERIFY(ChooseFit(program, client));
        if (paused) {
            XWindow box = 0;
            QVERIFY2(WaitFor([&] { return (box = ErrorBox(frame)) != 0; }),
                     ("no error box; output:\n" + program.Output()).c_str());
            QVERIFY(WaitFor([&] {
                const SeeThrough s = FrameSeeThrough(frame, client);
                return s.Rectangular && s.Bounds == startInterior;
            }));
            // The box takes keys once it has the focus, which under Wine comes
            // well after it is mapped.
            QVERIFY(WaitFor([&] { return Server->HasFocus(box); }));
            Server->Key("Return");
            QVERIFY(WaitFor([&] { return ErrorBox(frame) == 0; }));
        } else {
            const Rect want = picture.Translated(-client.X, -client.Y);
            SeeThrough got;
            const bool fitted = WaitFor([&] {
                got = FrameSeeThrough(frame, client);
                return got.Rectangular && got.Bounds == want;
            });
            QVERIFY2(fitted, ("the see-through part is " + ToString(got.Bounds) + ", not " +
                              ToString(want) + "; output:\n" + program.Output())
                                 .c_str());
            QCOMPARE(ErrorBox(frame), XWindow(0));
            // Once done the fit leaves nothing running: the idle frame sleeps.
            // What the fit's end set going (the repaint, the shape) may take a
            // moment on a busy machine: one quiet second within five. Under
            // Wine the program's thread wakes some 20 times a second while
            // the pointer rests on the frame or in its hole, whether or not
            // the fit was run, and not once the pointer is off the frame
            // (Wine's own following of the pointer): there the pointer goes
            // to the screen's corner, and a frame that covers the whole
            // screen cannot be seen idle.
            if (UnderWine()) {
                Server->MovePointer(Server->Width() - 1, Server->Height() - 1);
            }
            if (!UnderWine() || windowState != 2) {
                long before = -1;
                long wakeups = -1;
                for (int second = 0; second < 5 && (before < 0 || wakeups >= 5); ++second) {
                    if (second > 0) {
                        qInfo("%ld wakeups in second %d after the fit: measuring another", wakeups,
                              second);
                    }
                    before = Wakeups(program.Pid());
                    std::this_thread::sleep_for(1s);
                    wakeups = Wakeups(program.Pid()) - before;
                }
                QVERIFY2(before >= 0 && wakeups < 5,
                         (std::to_string(wakeups) + " wakeups a second, five seconds after the fit")
                             .c_str());
            }
        }

        // The settings file keeps the hole as it is now.
        const SeeThrough now = FrameSeeThrough(frame, client);
        Server->SendDeleteWindow(frame);
        const std::optional<int> code = program.WaitExit();
        QVERIFY2(code == std::optional<int>(0),
                 ("exit code " + (code ? std::to_string(*code) : std::string("none")) +
                  "; output:\n" + program.Output())
                     .c_str());
        const std::string saved = ReadFile(program.SettingsPath());
        const auto value = [&](const char* Key) {
            return IniValue(saved, "PanelHole", Key).value_or(-1);
        };
        const Rect hole{value("Left"), value("Top"), value("Width"), value("Height")};
        QCOMPARE(ToString(hole), ToString(Rect{now.Bounds.X - 5, now.Bounds.Y - 20,
                                               now.Bounds.W + 10, now.Bounds.H + 25}));
    }
};

QTEST_GUILESS_MAIN(TestFitWindow)
#include "tst_fit_window.moc"
