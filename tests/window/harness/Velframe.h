// The program under test: the real velframe binary, run from a copy in a
// fresh folder (its settings file lives next to it) on a private X server.
//
//     XServer server({.WindowManager = true});         // Xvfb with openbox
//     Velframe program(VELFRAME_BINARY, &server, {.Settings = "[Window]\n..."});
//     const XWindow frame = program.WaitForFrame();    // mapped, shaped
//     const std::optional<Rect> client = server.Geometry(frame);
//     server.Drag({x, y}, {x + 40, y}); // XTest
//     WaitFor([&] { return server.PixelAt(x, y) == server.RootColor(); });
//     server.SendDeleteWindow(frame);
//     QCOMPARE(program.WaitExit(), std::optional<int>(0));
#pragma once

#include "harness/Process.h"
#include "harness/Wait.h"
#include "harness/XServer.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vel::xharness {

// The Windows build under Wine takes the place of the Linux one when the test
// run names it: VELFRAME_WINE_EXE the program, VELFRAME_WINE the wine that
// runs it, VELFRAME_WINESERVER the server ended after each run, WINEPREFIX
// the prefix made once for the run.
[[nodiscard]] bool UnderWine();
// The C: path under which Wine's programs see File of the Wine prefix Prefix
// ("C:\Program Files\..." for Prefix/drive_c/Program Files/...); empty when
// File is not on that drive.
[[nodiscard]] std::optional<std::string> WindowsPath(const std::filesystem::path& Prefix,
                                                     const std::filesystem::path& File);

// How long the program may take to show its frame. Under Wine every run
// starts Wine's server, services and desktop afresh (the last run ended
// them): on a loaded two-core machine that alone takes 7 to 14 s, now and
// then more than 20.
inline const std::chrono::milliseconds StartDeadline = UnderWine() ? 90s : DefaultDeadline;

inline constexpr const char* FrameTitle = "Vel 動画フレーム";
// Wine names a program's windows after its file.
inline const std::string FrameClass = UnderWine() ? "velframe.exe" : "velframe";

struct VelframeOptions {
    // Written to velframe.ini next to the copy before it starts.
    std::optional<std::string> Settings;
    // Variables set (or removed, when the value is empty) on top of the
    // test's environment, which carries the sanitizer options.
    std::vector<std::pair<std::string, std::string>> Variables;
    // Starts Binary where it is (an installed program) rather than from a
    // copy; under Wine Binary is then a file in WINEPREFIX's drive C, started
    // by its C: path, and VELFRAME_WINE_EXE is not used.
    bool InPlace = false;
};

class Velframe {
public:
    // Copies Binary into a fresh folder and starts the copy on Server's
    // display, or with no DISPLAY at all when Server is null. The fresh
    // folder also holds the program's output.
    Velframe(const std::filesystem::path& Binary, XServer* Server,
             const VelframeOptions& Options = {});
    // Kills the program if it still runs and removes the fresh folder.
    ~Velframe();
    Velframe(const Velframe&) = delete;
    Velframe& operator=(const Velframe&) = delete;

    [[nodiscard]] Process& Proc() { return *FProcess; }
    [[nodiscard]] pid_t Pid() const { return FProcess->Pid(); }
    // The program that runs and its folder.
    [[nodiscard]] const std::filesystem::path& Exe() const { return FExe; }
    [[nodiscard]] std::filesystem::path Folder() const { return FExe.parent_path(); }
    [[nodiscard]] std::filesystem::path SettingsPath() const { return Folder() / "velframe.ini"; }
    // Everything the program has printed so far (stdout and stderr).
    [[nodiscard]] std::string Output() const;

    // Waits until the frame window is mapped with its shape set; 0 when that
    // does not happen in time or the program ends first.
    XWindow WaitForFrame(std::chrono::milliseconds Timeout = StartDeadline);
    // The frame window found by WaitForFrame.
    [[nodiscard]] XWindow Frame() const { return FFrame; }
    // The frame's client area in root coordinates: the frame window's own area
    // for this build. Wine draws the title bar and borders of a layered window
    // itself, inside its X window: there the client area starts where the
    // frame's black begins, found once the frame has painted (empty when it
    // does not in time).
    [[nodiscard]] std::optional<Rect> ClientArea() const;
    // The program's popup menus that are on screen (override-redirect
    // windows of its class).
    [[nodiscard]] std::vector<XWindow> ShownPopups() const;
    std::optional<int> WaitExit(std::chrono::milliseconds Timeout = DefaultDeadline) {
        return FProcess->WaitExit(Timeout);
    }

    // Under Wine: runs another Windows program (its Linux path) with
    // Arguments in the program's prefix, on its Wine server and display, and
    // waits for it to end. Its exit code (empty when it did not end in time)
    // and what it printed.
    struct Run {
        std::optional<int> ExitCode;
        std::string Output;
    };
    Run RunBeside(const std::filesystem::path& WindowsProgram,
                  const std::vector<std::string>& Arguments = {},
                  std::chrono::milliseconds Timeout = DefaultDeadline);

private:
    XServer* FServer;
    std::filesystem::path FFolder;
    std::filesystem::path FExe;
    Environment FEnvironment;
    std::unique_ptr<Process> FProcess;
    XWindow FFrame = 0;
};

} // namespace vel::xharness
