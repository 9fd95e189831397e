// The end of the session under a running frame: the signals a logout or a
// closed terminal sends, the display going away (the X server or the Wayland
// compositor), and under Wine the log-off and a quit that comes while a modal
// box is open. Each saves the layout as the program's own exit does, and the
// program ends with exit code 0; a kill saves nothing.
#include "harness/Compositor.h"
#include "harness/Files.h"
#include "harness/MenuKeys.h"
#include "harness/Velframe.h"

#include "Printers.h"

#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

using namespace vel::xharness;

namespace {

constexpr Rgb Black = 0x000000;

std::optional<Rect> SavedPlace(const std::string& Text) {
    const auto left = IniValue(Text, "Position", "Left");
    const auto top = IniValue(Text, "Position", "Top");
    const auto width = IniValue(Text, "Position", "Width");
    const auto height = IniValue(Text, "Position", "Height");
    if (!left || !top || !width || !height) {
        return std::nullopt;
    }
    return Rect{*left, *top, *width, *height};
}

std::string Layout(const Rect& Outer) {
    return "[Position]\nLeft=" + std::to_string(Outer.X) + "\nTop=" + std::to_string(Outer.Y) +
           "\nWidth=" + std::to_string(Outer.W) + "\nHeight=" + std::to_string(Outer.H) +
           "\n[PanelHole]\nTop=40\nLeft=50\nHeight=200\nWidth=300\n";
}

// The frame's outer bounds: its client area and the window manager's frame
// around it. Wine draws the title bar and borders of a layered window
// itself: there the frame's X window is the whole of it.
std::optional<Rect> Outer(const XServer& Server, XWindow Frame) {
    const std::optional<Rect> client = Server.Geometry(Frame);
    if (UnderWine()) {
        return client;
    }
    const std::vector<long> extents = Server.Cardinals(Frame, "_NET_FRAME_EXTENTS");
    if (!client || extents.size() != 4) {
        return std::nullopt;
    }
    return Rect{client->X - int(extents[0]), client->Y - int(extents[2]),
                client->W + int(extents[0] + extents[1]), client->H + int(extents[2] + extents[3])};
}

// What the sanitizers print when they find a fault.
bool SanitizerReport(const std::string& Output) {
    return Output.find("runtime error:") != std::string::npos ||
           Output.find("AddressSanitizer") != std::string::npos ||
           Output.find("LeakSanitizer") != std::string::npos;
}

} // namespace

class TestSessionEnd : public QObject {
    Q_OBJECT

    static XServerOptions Managed() {
        XServerOptions options;
        options.WindowManager = true;
        return options;
    }

    // Waits until the program's frame is shown and its window manager's
    // frame is around it, and removes the settings file that the program has
    // read: whatever is in that file afterwards, the program wrote. The
    // frame's outer bounds as shown (the same in two looks in a row), or
    // empty when it did not show.
    static std::optional<Rect> ShowFrame(XServer& Server, Velframe& Program) {
        const XWindow frame = Program.WaitForFrame();
        if (frame == 0) {
            return std::nullopt;
        }
        std::optional<Rect> shown;
        std::optional<Rect> last;
        if (!WaitFor([&] {
                last = std::exchange(shown, Outer(Server, frame));
                return shown && shown == last;
            })) {
            return std::nullopt;
        }
        std::filesystem::remove(Program.SettingsPath());
        return shown;
    }

private slots:
    void signalEndsTheSession_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("saves");
        QTest::newRow("SIGTERM (logout)") << SIGTERM << true;
        QTest::newRow("SIGHUP (terminal closed)") << SIGHUP << true;
        QTest::newRow("SIGINT (Ctrl+C)") << SIGINT << true;
        QTest::newRow("SIGKILL") << SIGKILL << false;
    }
    void signalEndsTheSession() {
        if (UnderWine()) {
            QSKIP("signals are sent to the Linux program");
        }
        QFETCH(int, signal);
        QFETCH(bool, saves);
        XServer server(Managed());
        const Rect place{140, 90, 640, 480};
        Velframe program(VELFRAME_BINARY, &server, {.Settings = Layout(place), .Variables = {}});
        const std::optional<Rect> shown = ShowFrame(server, program);
        QVERIFY2(shown, program.Output().c_str());
        QCOMPARE(kill(program.Pid(), signal), 0);
        const std::optional<int> code = program.WaitExit();
        const std::string saved = ReadFile(program.SettingsPath());
        if (!saves) {
            QCOMPARE(code, std::optional<int>(128 + signal));
            QVERIFY2(!std::filesystem::exists(program.SettingsPath()), saved.c_str());
            return;
        }
        QVERIFY2(code == std::optional<int>(0), program.Output().c_str());
        QCOMPARE(SavedPlace(saved).value_or(Rect{}), *shown);
        QCOMPARE(IniValue(saved, "PanelHole", "Width"), std::optional<int>(300));
        QVERIFY2(IniValue(saved, "Cfg", "Count"), saved.c_str()); // the recent list
    }

    // The X server goes away under the shown frame (a crash, or the end of
    // the session): the layout is saved from what the program knew, without
    // a fault in the sanitizer build.
    void xServerGoesAway() {
        if (UnderWine()) {
            QSKIP("Wine ends its programs itself when its X server goes");
        }
        XServer server(Managed());
        const Rect place{100, 70, 600, 440};
        Velframe program(VELFRAME_BINARY, &server, {.Settings = Layout(place), .Variables = {}});
        const std::optional<Rect> shown = ShowFrame(server, program);
        QVERIFY2(shown, program.Output().c_str());
        server.Kill();
        const std::optional<int> code = program.WaitExit();
        const std::string output = program.Output();
        QVERIFY2(code == std::optional<int>(0), output.c_str());
        QVERIFY2(!SanitizerReport(output), output.c_str());
        const std::string saved = ReadFile(program.SettingsPath());
        QCOMPARE(SavedPlace(saved).value_or(Rect{}), *shown);
        QCOMPARE(IniValue(saved, "PanelHole", "Height"), std::optional<int>(200));
    }

    // The Wayland compositor goes away under the shown frame.
    void compositorGoesAway_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("ends (SIGTERM)") << SIGTERM;
        QTest::newRow("crashes (SIGKILL)") << SIGKILL;
    }
    void compositorGoesAway() {
        if (UnderWine()) {
            QSKIP("the Windows build is no Wayland client");
        }
        if (!Installed(CompositorKind::Weston)) {
            QSKIP("weston is not installed (scripts/install-deps.sh --test)");
        }
        QFETCH(int, signal);
        XServer server;
        NestedCompositor compositor(server, CompositorKind::Weston);
        QVERIFY2(compositor.Ready(), compositor.Output().c_str());
        Velframe program(
            VELFRAME_BINARY, nullptr,
            {.Settings = Layout({0, 0, 600, 450}), .Variables = compositor.ClientVariables()});
        // The frame's black, most of 600 x 450, on the desktop (whose first
        // picture, before its colour, is black too).
        const Rect screen{0, 0, server.Width(), server.Height()};
        QVERIFY2(WaitFor([&] {
                     const Image shot = server.Grab(screen);
                     const auto count = [&](Rgb C) {
                         return std::count(shot.Pixels.begin(), shot.Pixels.end(), C);
                     };
                     return count(Black) > 200000 && count(DesktopColor) > 200000;
                 }),
                 program.Output().c_str());
        std::filesystem::remove(program.SettingsPath());
        compositor.Kill(signal);
        const std::optional<int> code = program.WaitExit();
        const std::string output = program.Output();
        QVERIFY2(code == std::optional<int>(0), output.c_str());
        QVERIFY2(!SanitizerReport(output), output.c_str());
        const std::string saved = ReadFile(program.SettingsPath());
        QVERIFY2(IniValue(saved, "Position", "Width") == 600, (saved + output).c_str());
        QCOMPARE(IniValue(saved, "Position", "Height"), std::optional<int>(450));
        QCOMPARE(IniValue(saved, "PanelHole", "Left"), std::optional<int>(50));
    }

    // The user logs off: Wine's wineboot -e sends WM_QUERYENDSESSION, then
    // WM_ENDSESSION, to the program's windows.
    void logOffEndsTheSession() {
        if (!UnderWine()) {
            QSKIP("a log-off ends a Windows session");
        }
        XServer server(Managed());
        const Rect place{120, 80, 620, 460};
        Velframe program(VELFRAME_BINARY, &server, {.Settings = Layout(place), .Variables = {}});
        const std::optional<Rect> shown = ShowFrame(server, program);
        QVERIFY2(shown, program.Output().c_str());
        const Velframe::Run logOff = program.RunBeside("wineboot", {"-e"});
        QVERIFY2(logOff.ExitCode == std::optional<int>(0), logOff.Output.c_str());
        const std::optional<int> code = program.WaitExit();
        QVERIFY2(code == std::optional<int>(0), program.Output().c_str());
        const std::string saved = ReadFile(program.SettingsPath());
        QCOMPARE(SavedPlace(saved).value_or(Rect{}), *shown);
        QVERIFY2(IniValue(saved, "Cfg", "Count"), saved.c_str()); // the recent list
    }

    // A quit comes while the program's about box is open: on Linux a
    // logout's SIGTERM, under Wine a close of the frame alone (the taskbar's
    // "Close window"). The box goes with the frame, and the program quits as
    // it does otherwise. (The system's message box and file dialogs pass
    // such a quit on by themselves.)
    void quitDuringModalBox() {
        const char* closer = std::getenv("VELFRAME_WINE_POST_CLOSE");
        if (UnderWine()) {
            QVERIFY2(closer != nullptr && std::filesystem::exists(closer),
                     "VELFRAME_WINE_POST_CLOSE names no program that closes the frame");
        }
        XServer server(Managed());
        server.MovePointer(10000, 10000);
        const Rect place{120, 80, 620, 460};
        Velframe program(VELFRAME_BINARY, &server, {.Settings = Layout(place), .Variables = {}});
        const std::optional<Rect> shown = ShowFrame(server, program);
        QVERIFY2(shown, program.Output().c_str());
        // The menu, opened on the frame's black beside the hole; its version
        // command opens the about box.
        server.Click(shown->X + 12, shown->Y + shown->H - 12, RightButton);
        QVERIFY(WaitFor([&] { return !program.ShownPopups().empty(); }));
        QVERIFY(WalkMenuTo(server, "バージョン情報"));
        server.Key("Return");
        QVERIFY(WaitFor([&] {
            const XWindow box = server.FindClient(FrameClass, "バージョン情報", program.Pid());
            return box != 0 && server.IsMapped(box);
        }));
        if (UnderWine()) {
            const Velframe::Run close = program.RunBeside(closer);
            QVERIFY2(close.ExitCode == std::optional<int>(0), close.Output.c_str());
        } else {
            QCOMPARE(kill(program.Pid(), SIGTERM), 0);
        }
        const std::optional<int> code = program.WaitExit();
        QVERIFY2(code == std::optional<int>(0),
                 ("exit code " + (code ? std::to_string(*code) : "none (still running)") +
                  "; output:\n" + program.Output())
                     .c_str());
        const std::string saved = ReadFile(program.SettingsPath());
        QCOMPARE(SavedPlace(saved).value_or(Rect{}), *shown);
    }
};

QTEST_GUILESS_MAIN(TestSessionEnd)
#include "tst_session_end.moc"
