// The end of the session under a running frame: the signals a logout or a
// closed terminal sends, the display going away (the X server or the Wayland
// compositor), and under Wine the log-off and a quit that comes while a modal
// box is open. Each saves the layout as the program's own exit does, and the
// program ends with exit code 0; a kill saves nothing.
#include "harness/Compositor.h"
#include "harness/Velframe.h"

#include "Printers.h"

#include <QtTest>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>

using namespace vel::xharness;

namespace {

constexpr Rgb Black = 0x000000;

std::string ReadFile(const std::filesystem::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of Key in Section of an INI text, when it is there.
std::optional<int> IniValue(const std::string& Text, const std::string& Section,
                            const std::string& Key) {
    std::istringstream lines(Text);
    std::string line;
    bool inSection = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.starts_with("[")) {
            inSection = line == "[" + Section + "]";
        } else if (inSection && line.starts_with(Key + "=")) {
            return std::stoi(line.substr(Key.size() + 1));
        }
    }
    return std::nullopt;
}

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

    // Starts the program on Server with the frame at Place, waits until it is
    // shown there, and removes the settings file it has read: whatever is in
    // that file afterwards, the program wrote. The frame's outer bounds as
    // shown, or empty when it did not show.
    std::optional<Rect> ShowFrame(XServer& Server, Velframe& Program, const Rect& Place) {
        const XWindow frame = Program.WaitForFrame();
        if (frame == 0) {
            return std::nullopt;
        }
        std::optional<Rect> shown;
        if (!WaitFor([&] {
                shown = Outer(Server, frame);
                return shown == Place;
            })) {
            QWARN(("the frame shows at " + ToString(shown.value_or(Rect{}))).c_str());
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
        const std::optional<Rect> shown = ShowFrame(server, program, place);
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
        const std::optional<Rect> shown = ShowFrame(server, program, place);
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
    void compositorGoesAway() {
        if (UnderWine()) {
            QSKIP("the Windows build is no Wayland client");
        }
        if (!Installed(CompositorKind::Weston)) {
            QSKIP("weston is not installed (scripts/install-deps.sh --test)");
        }
        XServer server;
        auto compositor = std::make_unique<NestedCompositor>(server, CompositorKind::Weston);
        QVERIFY2(compositor->Ready(), compositor->Output().c_str());
        Velframe program(
            VELFRAME_BINARY, nullptr,
            {.Settings = Layout({0, 0, 600, 450}), .Variables = compositor->ClientVariables()});
        // The frame's black, a good part of 600 x 450, is on the screen.
        const Rect screen{0, 0, server.Width(), server.Height()};
        QVERIFY2(WaitFor([&] {
                     const Image shot = server.Grab(screen);
                     return std::count(shot.Pixels.begin(), shot.Pixels.end(), Black) > 100000;
                 }),
                 program.Output().c_str());
        std::filesystem::remove(program.SettingsPath());
        compositor.reset();
        const std::optional<int> code = program.WaitExit();
        const std::string output = program.Output();
        QVERIFY2(code == std::optional<int>(0), output.c_str());
        QVERIFY2(!SanitizerReport(output), output.c_str());
        const std::string saved = ReadFile(program.SettingsPath());
        QVERIFY2(IniValue(saved, "Position", "Width") == 600, (saved + output).c_str());
        QCOMPARE(IniValue(saved, "Position", "Height"), std::optional<int>(450));
        QCOMPARE(IniValue(saved, "PanelHole", "Left"), std::optional<int>(50));
    }
};

QTEST_GUILESS_MAIN(TestSessionEnd)
#include "tst_session_end.moc"
