#include "harness/Compositor.h"

#include "harness/Wait.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vel::xharness {

namespace {

constexpr const char* SocketName = "velframe-test-wayland";

bool IsSocket(const std::filesystem::path& Path) {
    struct stat st {};
    return stat(Path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// The test's environment for a compositor on Display, with nothing of a
// Wayland session the tests may run in.
Environment CompositorEnvironment(const std::string& Display,
                                  const std::filesystem::path& Runtime) {
    Environment env = CurrentEnvironment();
    env = WithVariable(env, "DISPLAY", Display);
    env = WithVariable(env, "XDG_RUNTIME_DIR", Runtime.string());
    env = WithVariable(env, "WAYLAND_DISPLAY", "");
    env = WithVariable(env, "WAYLAND_SOCKET", "");
    env = WithVariable(env, "DBUS_SESSION_BUS_ADDRESS", "");
    return env;
}

} // namespace

const char* NameOf(CompositorKind Kind) {
    return Kind == CompositorKind::Weston ? "weston" : "mutter";
}

NestedCompositor::NestedCompositor(XServer& Server, CompositorKind Kind) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velframe-wayland-").string() + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) { // made with mode 0700, as a runtime folder must be
        throw std::runtime_error("mkdtemp failed");
    }
    FFolder = pattern;
    if (Kind == CompositorKind::Weston) {
        StartWeston(Server);
    } else {
        StartMutter(Server);
    }
}

NestedCompositor::~NestedCompositor() {
    FCompositor.reset();
    FBus.reset();
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
}

void NestedCompositor::StartWeston(XServer& Server) {
    // Without idle-time=0 and locking=false weston locks the screen after
    // five minutes; no panel, so that the whole screen is the desktop's.
    std::ofstream(FFolder / "weston.ini") << "[core]\nidle-time=0\n"
                                             "[shell]\nlocking=false\npanel-position=none\n"
                                             "background-color=0xff2e8b57\n";
    FCompositor = std::make_unique<Process>(
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman",
                                 "--width=" + std::to_string(Server.Width()),
                                 "--height=" + std::to_string(Server.Height()),
                                 "--config=" + (FFolder / "weston.ini").string(),
                                 std::string("--socket=") + SocketName},
        CompositorEnvironment(Server.DisplayName(), FFolder), (FFolder / "output.log").string());
    FReady = WaitForSocket(*FCompositor);
}

void NestedCompositor::StartMutter(XServer& Server) {
    // A session bus of its own, as dbus-run-session would give it, started
    // here so that the test ends both.
    const std::filesystem::path bus = FFolder / "bus";
    const std::string address = "unix:path=" + bus.string();
    FBus = std::make_unique<Process>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                 "--address=" + address},
        CompositorEnvironment(Server.DisplayName(), FFolder), (FFolder / "bus.log").string());
    if (!WaitFor([&] { return IsSocket(bus) || !FBus->Running(); }) || !IsSocket(bus)) {
        return;
    }
    Environment env = CompositorEnvironment(Server.DisplayName(), FFolder);
    env = WithVariable(env, "DBUS_SESSION_BUS_ADDRESS", address);
    // The size of the nested output: the whole screen.
    env = WithVariable(env, "MUTTER_DEBUG_DUMMY_MODE_SPECS",
                       std::to_string(Server.Width()) + "x" + std::to_string(Server.Height()));
    FCompositor = std::make_unique<Process>(
        std::vector<std::string>{"mutter", "--nested", "--wayland", "--no-x11",
                                 std::string("--wayland-display=") + SocketName},
        env, (FFolder / "output.log").string());
    FReady = WaitForSocket(*FCompositor);
}

bool NestedCompositor::WaitForSocket(Process& Compositor) {
    const std::filesystem::path socket = FFolder / SocketName;
    WaitFor([&] { return IsSocket(socket) || !Compositor.Running(); });
    return IsSocket(socket) && Compositor.Running();
}

std::string NestedCompositor::Output() const {
    std::ifstream in(FFolder / "output.log", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::pair<std::string, std::string>> NestedCompositor::ClientVariables() const {
    return {{"WAYLAND_DISPLAY", SocketName},
            {"XDG_RUNTIME_DIR", FFolder.string()},
            {"DISPLAY", ""},
            {"QT_QPA_PLATFORM", ""}};
}

Environment NestedCompositor::ClientEnvironment() const {
    Environment env = CurrentEnvironment();
    for (const auto& [name, value] : ClientVariables()) {
        env = WithVariable(env, name, value);
    }
    return env;
}

} // namespace vel::xharness
