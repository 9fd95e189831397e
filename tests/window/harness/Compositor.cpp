#include "harness/Compositor.h"

#include "harness/Wait.h"

#include <csignal>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vel::xharness {

namespace {

constexpr const char* SocketName = "velframe-test-wayland";

// The root's colour while weston starts, until it paints its output: one
// that weston never paints.
constexpr Rgb UnpaintedColor = 0x804020;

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

// A new folder in the temporary folder, made with mode 0700, as a runtime
// folder must be.
std::filesystem::path MadeFolder(const std::string& Prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / Prefix).string() + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    return pattern;
}

// The capabilities this process may hold: its bounding set.
std::uint64_t BoundingSet() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("CapBnd:", 0) == 0) {
            return std::stoull(line.substr(7), nullptr, 16);
        }
    }
    return ~std::uint64_t{0};
}

// The permitted capabilities that the file Program carries (its
// security.capability attribute: a magic word, then the permitted and
// inheritable sets' low words, then their high words; little endian).
std::uint64_t FileCapabilities(const std::filesystem::path& Program) {
    unsigned char data[24] = {};
    const ssize_t size = getxattr(Program.c_str(), "security.capability", data, sizeof data);
    const auto word = [&](int At) {
        return std::uint32_t{data[At]} | std::uint32_t{data[At + 1]} << 8 |
               std::uint32_t{data[At + 2]} << 16 | std::uint32_t{data[At + 3]} << 24;
    };
    if (size < 12) {
        return 0;
    }
    const std::uint64_t high = size >= 20 ? word(12) : 0;
    return high << 32 | word(4);
}

// Six hexadecimal digits of a colour, as the compositors' settings write it.
std::string Hex(Rgb Color) {
    char text[8];
    std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(Color));
    return text;
}

const char* ProgramOf(CompositorKind Kind) {
    switch (Kind) {
    case CompositorKind::Weston:
        return "weston";
    case CompositorKind::Mutter:
        return "mutter";
    case CompositorKind::KWin:
        return "kwin_wayland";
    case CompositorKind::Sway:
        return "sway";
    case CompositorKind::Labwc:
        return "labwc";
    }
    return "";
}

// The program's full path, found in PATH; empty when it is not there.
std::filesystem::path PathOf(const char* Program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / Program;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

} // namespace

const char* NameOf(CompositorKind Kind) {
    switch (Kind) {
    case CompositorKind::Weston:
        return "weston";
    case CompositorKind::Mutter:
        return "mutter";
    case CompositorKind::KWin:
        return "kwin";
    case CompositorKind::Sway:
        return "sway";
    case CompositorKind::Labwc:
        return "labwc";
    }
    return "";
}

bool Installed(CompositorKind Kind) {
    return !PathOf(ProgramOf(Kind)).empty();
}

Release ReleaseOf(CompositorKind Kind) {
    const std::filesystem::path program = PathOf(ProgramOf(Kind));
    if (program.empty()) {
        return {};
    }
    // "sway version 1.10.1", "weston 14.0.1", "mutter 48.4", "kwin 6.3.6",
    // "labwc 0.8.4 (...)": the first number with a dot.
    const std::string command = "'" + program.string() + "' --version 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        text += buffer;
    }
    pclose(pipe);
    for (std::size_t at = text.find_first_of("0123456789"); at != std::string::npos;
         at = text.find_first_of("0123456789", at + 1)) {
        Release release;
        int length = 0;
        if ((at == 0 || text[at - 1] == ' ') &&
            std::sscanf(text.c_str() + at, "%d.%d%n", &release.Major, &release.Minor, &length) ==
                2) {
            return release;
        }
    }
    return {};
}

NestedCompositor::NestedCompositor(XServer& Server, CompositorKind Kind, int Scale)
    : FFolder(MadeFolder("velframe-wayland-")) {
    FSocket = FFolder / SocketName;
    if (Scale != 1 && Kind != CompositorKind::Weston) {
        throw std::logic_error("only weston's output is scaled here");
    }
    switch (Kind) {
    case CompositorKind::Weston:
        StartWeston(Server, Scale);
        break;
    case CompositorKind::Mutter:
        StartMutter(Server);
        break;
    case CompositorKind::KWin:
        StartKWin(Server);
        break;
    case CompositorKind::Sway:
        StartSway(Server);
        break;
    case CompositorKind::Labwc:
        StartLabwc(Server);
        break;
    }
}

NestedCompositor::~NestedCompositor() {
    FCompositor.reset();
    FBus.reset();
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
    if (!FOwnFolder.empty()) {
        std::filesystem::remove_all(FOwnFolder, ignored);
    }
}

void NestedCompositor::Kill(int Signal) {
    if (FCompositor) {
        kill(FCompositor->Pid(), Signal);
        (void)FCompositor->WaitExit(DefaultDeadline);
    }
}

void NestedCompositor::StartWeston(XServer& Server, int Scale) {
    // Without idle-time=0 and locking=false weston locks the screen after
    // five minutes; no panel, so that the whole screen is the desktop's.
    // The X11 back end's output is X1; its size is given in the desktop's
    // pixels, its window is Scale times as large.
    std::ofstream(FFolder / "weston.ini") << "[core]\nidle-time=0\n"
                                             "[shell]\nlocking=false\npanel-position=none\n"
                                          << "background-color=0xff" << Hex(DesktopColor) << "\n"
                                          << "[output]\nname=X1\nscale=" << Scale << "\n";
    // Weston's X11 back end takes the pointer's place from the enter event of
    // its output window, and then moves it by the differences between X
    // motions. Its window opens beneath the pointer, so that the enter comes
    // at once; weston 10, when it handles it before the first repaint of its
    // output, reads the place through a transformation not yet set up and
    // puts its pointer at 0,0 (seen in a debugger: the place is NaN there;
    // here about one start in ten, more on a busy machine). Its pointer then
    // lags the X pointer by wherever the first motion went, and a window
    // mapped later gets no pointer event where the test points.
    // A user's pointer comes into the nested window from outside; so does
    // the test's, once weston has painted its output over a root of another
    // colour.
    const Rgb root = Server.RootColor();
    Server.PaintRoot(UnpaintedColor);
    FCompositor = std::make_unique<Process>(
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman",
                                 "--width=" + std::to_string(Server.Width() / Scale),
                                 "--height=" + std::to_string(Server.Height() / Scale),
                                 "--config=" + (FFolder / "weston.ini").string(),
                                 std::string("--socket=") + SocketName},
        CompositorEnvironment(Server.DisplayName(), FFolder), (FFolder / "output.log").string());
    FReady = WaitForSocket(*FCompositor, FSocket) && WaitFor([&] {
                 return Server.PixelAt(0, 0) != UnpaintedColor || !FCompositor->Running();
             }) &&
             FCompositor->Running();
    if (FReady) {
        Server.ReenterPointer();
    }
    Server.PaintRoot(root);
}

bool NestedCompositor::StartBus(XServer& Server) {
    // A session bus of its own, as dbus-run-session would give it, started
    // here so that the test ends both.
    const std::filesystem::path bus = FFolder / "bus";
    FBus = std::make_unique<Process>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                 "--address=unix:path=" + bus.string()},
        CompositorEnvironment(Server.DisplayName(), FFolder), (FFolder / "bus.log").string());
    return WaitFor([&] { return IsSocket(bus) || !FBus->Running(); }) && IsSocket(bus);
}

void NestedCompositor::StartMutter(XServer& Server) {
    if (!StartBus(Server)) {
        return;
    }
    Environment env = CompositorEnvironment(Server.DisplayName(), FFolder);
    env = WithVariable(env, "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (FFolder / "bus").string());
    // The size of the nested output: the whole screen.
    env = WithVariable(env, "MUTTER_DEBUG_DUMMY_MODE_SPECS",
                       std::to_string(Server.Width()) + "x" + std::to_string(Server.Height()));
    FCompositor = std::make_unique<Process>(
        std::vector<std::string>{"mutter", "--nested", "--wayland", "--no-x11",
                                 std::string("--wayland-display=") + SocketName},
        env, (FFolder / "output.log").string());
    FReady = WaitForSocket(*FCompositor, FSocket);
}

void NestedCompositor::StartKWin(XServer& Server) {
    if (!StartBus(Server)) {
        return;
    }
    Environment env = CompositorEnvironment(Server.DisplayName(), FFolder);
    env = WithVariable(env, "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (FFolder / "bus").string());
    // Its QPainter compositor needs no GPU; its own configuration folder keeps
    // the user's KDE settings out, and shows windows at once, without the
    // animations of their coming and going.
    std::filesystem::create_directory(FFolder / "config");
    std::ofstream(FFolder / "config" / "kdeglobals") << "[KDE]\nAnimationDurationFactor=0\n";
    env = WithVariable(env, "KWIN_COMPOSE", "Q");
    env = WithVariable(env, "XDG_CONFIG_HOME", (FFolder / "config").string());
    std::vector<std::string> argv{"kwin_wayland",
                                  "--x11-display",
                                  Server.DisplayName(),
                                  "--socket",
                                  SocketName,
                                  "--width",
                                  std::to_string(Server.Width()),
                                  "--height",
                                  std::to_string(Server.Height())};
    // kwin_wayland carries a file capability (Debian 12's CAP_SYS_RESOURCE,
    // Debian 13's CAP_SYS_NICE); where the process may not hold it (a
    // container's bounding set), the kernel refuses to run the file at all.
    // Run through the dynamic loader it starts without it; KWin then takes its
    // own Qt platform only when told to, its program's name being the loader's.
    constexpr const char* Loader = "/lib64/ld-linux-x86-64.so.2";
    const std::filesystem::path program = PathOf("kwin_wayland");
    if ((FileCapabilities(program) & ~BoundingSet()) != 0 && access(Loader, X_OK) == 0) {
        argv.insert(argv.begin(), Loader);
        argv[1] = program.string();
        env = WithVariable(env, "KWIN_FORCE_OWN_QPA", "1");
    }
    FCompositor = std::make_unique<Process>(argv, env, (FFolder / "output.log").string());
    FReady = WaitForSocket(*FCompositor, FSocket);
}

void NestedCompositor::StartSway(XServer& Server) {
    // sway names its socket itself (wayland-N) in its runtime folder, which
    // must belong to the user it runs as: a folder of its own beside the
    // clients' one, which keeps mode 0700 and its owner.
    FOwnFolder = MadeFolder("velframe-sway-");
    // The frame floats over the player, as a tiling desktop's user makes it;
    // no borders of sway's own.
    std::ofstream(FOwnFolder / "sway.conf") << "output * bg #" << Hex(DesktopColor)
                                            << " solid_color\n"
                                               "default_border none\n"
                                               "default_floating_border none\n"
                                               "for_window [app_id=\"velframe\"] floating enable\n";
    Environment env = CompositorEnvironment(Server.DisplayName(), FOwnFolder);
    env = WithVariable(env, "WLR_BACKENDS", "x11");
    env = WithVariable(env, "WLR_RENDERER", "pixman");
    env = WithVariable(env, "WLR_X11_OUTPUTS", "1");
    env = WithVariable(env, "HOME", FOwnFolder.string());
    std::vector<std::string> argv{"sway", "-c", (FOwnFolder / "sway.conf").string()};
    if (geteuid() == 0) {
        // sway refuses to run as root: as nobody, which reaches the private
        // Xvfb (local connections are open to every user there).
        constexpr uid_t Nobody = 65534;
        if (chown(FOwnFolder.c_str(), Nobody, Nobody) != 0 ||
            chown((FOwnFolder / "sway.conf").c_str(), Nobody, Nobody) != 0) {
            return;
        }
        argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    FCompositor = std::make_unique<Process>(argv, env, (FFolder / "output.log").string());
    WaitForOwnSocket(FOwnFolder);
}

void NestedCompositor::StartLabwc(XServer& Server) {
    // Settings of its own, which keep the user's settings and autostart out.
    std::filesystem::create_directories(FFolder / "config" / "labwc");
    std::ofstream(FFolder / "config" / "labwc" / "rc.xml")
        << "<?xml version=\"1.0\"?>\n<labwc_config>\n"
           "  <core><gap>0</gap></core>\n"
           "</labwc_config>\n";
    std::ofstream(FFolder / "config" / "labwc" / "autostart") << "";
    Environment env = CompositorEnvironment(Server.DisplayName(), FFolder);
    env = WithVariable(env, "WLR_BACKENDS", "x11");
    env = WithVariable(env, "WLR_RENDERER", "pixman");
    env = WithVariable(env, "WLR_X11_OUTPUTS", "1");
    env = WithVariable(env, "XDG_CONFIG_HOME", (FFolder / "config").string());
    FCompositor = std::make_unique<Process>(
        std::vector<std::string>{"labwc", "--config-dir", (FFolder / "config" / "labwc").string()},
        env, (FFolder / "output.log").string());
    WaitForOwnSocket(FFolder);
}

// A compositor that names its socket itself (wayland-N) in Folder.
void NestedCompositor::WaitForOwnSocket(const std::filesystem::path& Folder) {
    WaitFor([&] {
        for (const auto& entry : std::filesystem::directory_iterator(Folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("wayland-", 0) == 0 && IsSocket(entry.path())) {
                FSocket = entry.path();
                return true;
            }
        }
        return !FCompositor->Running();
    });
    FReady = WaitForSocket(*FCompositor, FSocket);
}

bool NestedCompositor::WaitForSocket(Process& Compositor, const std::filesystem::path& Socket) {
    WaitFor([&] { return IsSocket(Socket) || !Compositor.Running(); });
    return IsSocket(Socket) && Compositor.Running();
}

std::string NestedCompositor::Output() const {
    std::ifstream in(FFolder / "output.log", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::pair<std::string, std::string>> NestedCompositor::ClientVariables() const {
    // A full path where the socket is not in the clients' runtime folder.
    const bool inFolder = FSocket.parent_path() == FFolder;
    return {{"WAYLAND_DISPLAY", inFolder ? FSocket.filename().string() : FSocket.string()},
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
