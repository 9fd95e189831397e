// A Wayland compositor nested in a test's private Xvfb: its output is an X
// window covering the screen, so a test reads what it shows from Xvfb and
// drives its pointer and keyboard there with XTest, and the compositor routes
// that input to its clients by its own rules. It runs with a runtime folder
// of its own, which holds its socket.
//
//     XServer server;
//     NestedCompositor weston(server, CompositorKind::Weston);
//     QVERIFY2(weston.Ready(), weston.Output().c_str());
//     Velframe program(VELFRAME_BINARY, nullptr, {.Variables = weston.ClientVariables()});
#pragma once

#include "harness/Process.h"
#include "harness/XServer.h"

#include <compare>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vel::xharness {

// The colour weston and sway paint their desktops with.
inline constexpr Rgb DesktopColor = 0x2E8B57;

enum class CompositorKind {
    Weston, // weston's X11 back end, its desktop shell, the pixman renderer
    Mutter, // mutter --nested --wayland on a private session bus, without Xwayland
    KWin,   // kwin_wayland on X11, its QPainter compositor, on a private session bus
    Sway,   // sway on wlroots' X11 back end and pixman renderer, as an unprivileged
            // user when the test runs as root (sway refuses root)
    Labwc   // labwc on wlroots' X11 back end and pixman renderer
};

[[nodiscard]] const char* NameOf(CompositorKind Kind);
// The compositor's program is on PATH.
[[nodiscard]] bool Installed(CompositorKind Kind);

// A program's release, as its --version prints it: 1.10 is {1, 10}.
struct Release {
    int Major = 0;
    int Minor = 0;
    friend auto operator<=>(const Release&, const Release&) = default;
};
// The release of the installed compositor; {0, 0} when it prints none.
[[nodiscard]] Release ReleaseOf(CompositorKind Kind);

class NestedCompositor {
public:
    // Starts the compositor on Server's display, covering its screen, and
    // waits until its socket is there. Weston can scale its output by a whole
    // Scale: its desktop then has Scale × Scale screen pixels to a pixel.
    NestedCompositor(XServer& Server, CompositorKind Kind, int Scale = 1);
    // Ends the compositor (and its bus), then removes the runtime folders.
    ~NestedCompositor();
    NestedCompositor(const NestedCompositor&) = delete;
    NestedCompositor& operator=(const NestedCompositor&) = delete;

    // Ends the compositor with Signal (SIGKILL: a crash; SIGTERM: the end
    // of the session) and waits until it has gone.
    void Kill(int Signal);
    // The socket appeared and the compositor still runs.
    [[nodiscard]] bool Ready() const { return FReady; }
    // What the compositor has printed so far.
    [[nodiscard]] std::string Output() const;
    // What a client needs to reach this compositor and nothing else: its
    // socket (a full path where the compositor names it itself) and runtime
    // folder, and no X display.
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> ClientVariables() const;
    // The test's environment with ClientVariables applied.
    [[nodiscard]] Environment ClientEnvironment() const;
    [[nodiscard]] const std::filesystem::path& RuntimeFolder() const { return FFolder; }

private:
    void StartWeston(XServer& Server, int Scale);
    void StartMutter(XServer& Server);
    void StartKWin(XServer& Server);
    void StartSway(XServer& Server);
    void StartLabwc(XServer& Server);
    void WaitForOwnSocket(const std::filesystem::path& Folder);
    bool StartBus(XServer& Server);
    bool WaitForSocket(Process& Compositor, const std::filesystem::path& Socket);
    std::filesystem::path FFolder;
    std::filesystem::path FSocket;
    // The compositor's runtime folder where it is not FFolder (sway's, owned
    // by the user it runs as).
    std::filesystem::path FOwnFolder;
    std::unique_ptr<Process> FBus;
    std::unique_ptr<Process> FCompositor;
    bool FReady = false;
};

} // namespace vel::xharness
