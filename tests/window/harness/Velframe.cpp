#include "harness/Velframe.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vel::xharness {

namespace {

std::string Variable(const char* Name) {
    const char* value = std::getenv(Name);
    return value != nullptr ? value : "";
}

// Ends the prefix's wine server and what it still runs: the next program may
// be on another X server, which a lingering server's desktop would not reach.
void EndWineServer(const Environment& Env) {
    const std::string server = Variable("VELFRAME_WINESERVER");
    if (server.empty()) {
        return;
    }
    Process kill({server, "-k"}, Env);
    (void)kill.WaitExit(std::chrono::seconds(30));
    Process wait({server, "-w"}, Env);
    (void)wait.WaitExit(std::chrono::seconds(30));
}

} // namespace

bool UnderWine() {
    return !Variable("VELFRAME_WINE_EXE").empty();
}

std::optional<std::string> WindowsPath(const std::filesystem::path& Prefix,
                                       const std::filesystem::path& File) {
    const std::filesystem::path drive = (Prefix / "drive_c").lexically_normal();
    const std::filesystem::path inside = File.lexically_normal().lexically_relative(drive);
    if (Prefix.empty() || !File.is_absolute() || inside.empty() || *inside.begin() == "..") {
        return std::nullopt;
    }
    std::string path = "C:";
    for (const auto& part : inside) {
        if (part != ".") {
            path += "\\" + part.string();
        }
    }
    return path;
}

Velframe::Velframe(const std::filesystem::path& Binary, XServer* Server,
                   const VelframeOptions& Options)
    : FServer(Server) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velframe-run-").string() + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    FFolder = pattern;
    if (Options.InPlace) {
        FExe = Binary;
    } else {
        FExe = FFolder / (UnderWine() ? "velframe.exe" : "velframe");
        std::filesystem::copy_file(
            UnderWine() ? std::filesystem::path(Variable("VELFRAME_WINE_EXE")) : Binary, FExe);
    }
    if (Options.Settings) {
        std::ofstream(SettingsPath(), std::ios::binary) << *Options.Settings;
    }
    // The frame needs the X11 window system: nothing inherited may point Qt elsewhere.
    Environment env = CurrentEnvironment();
    env = WithVariable(env, "DISPLAY", Server != nullptr ? Server->DisplayName() : "");
    env = WithVariable(env, "WAYLAND_DISPLAY", "");
    env = WithVariable(env, "QT_QPA_PLATFORM", "");
    for (const auto& [name, value] : Options.Variables) {
        env = WithVariable(env, name, value);
    }
    std::vector<std::string> argv{Exe().string()};
    if (UnderWine() && Options.InPlace) {
        const std::optional<std::string> path = WindowsPath(Variable("WINEPREFIX"), Exe());
        if (!path) {
            throw std::runtime_error(Exe().string() + " is not on drive C of WINEPREFIX");
        }
        argv[0] = *path;
    }
    if (UnderWine()) {
        env = WithVariable(env, "WINEDEBUG", "-all");
        // No menu entries or file associations written into the user's desktop.
        env = WithVariable(env, "WINEDLLOVERRIDES", "winemenubuilder.exe=d");
        argv.insert(argv.begin(), Variable("VELFRAME_WINE"));
    }
    FEnvironment = env;
    FProcess = std::make_unique<Process>(argv, env, (FFolder / "output.log").string());
}

Velframe::~Velframe() {
    FProcess.reset();
    if (UnderWine()) {
        EndWineServer(FEnvironment);
    }
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
}

std::string Velframe::Output() const {
    std::ifstream in(FFolder / "output.log", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Velframe::Run Velframe::RunBeside(const std::filesystem::path& WindowsProgram,
                                  const std::vector<std::string>& Arguments,
                                  std::chrono::milliseconds Timeout) {
    if (!UnderWine()) {
        throw std::logic_error("RunBeside runs Windows programs under Wine only");
    }
    const std::filesystem::path log = FFolder / "beside.log";
    Run run;
    {
        std::vector<std::string> argv{Variable("VELFRAME_WINE"), WindowsProgram.string()};
        argv.insert(argv.end(), Arguments.begin(), Arguments.end());
        Process helper(argv, FEnvironment, log.string());
        run.ExitCode = helper.WaitExit(Timeout);
    }
    std::ifstream in(log, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    run.Output = s.str();
    std::error_code ignored;
    std::filesystem::remove(log, ignored);
    return run;
}

XWindow Velframe::WaitForFrame(std::chrono::milliseconds Timeout) {
    if (FServer == nullptr) {
        return 0;
    }
    FFrame = 0;
    bool ended = false;
    WaitFor(
        [&] {
            if (!FProcess->Running()) {
                ended = true;
                return true;
            }
            const XWindow w = FServer->FindClient(FrameClass, FrameTitle, Pid());
            if (w != 0 && FServer->IsMapped(w) && FServer->IsShaped(w)) {
                FFrame = w;
            }
            return FFrame != 0;
        },
        Timeout);
    if (ended) {
        FFrame = 0;
    }
    return FFrame;
}

namespace {

// How far in from an edge of an image the frame's black begins along a line
// that starts at (X, Y) and steps by (DX, DY): the first of a dozen black
// pixels in a row (a border's shading or the type of a menu that has just
// closed may have a short black line); -1 when there is none.
int InsetToBlack(const Image& Shot, int X, int Y, int DX, int DY) {
    constexpr int Run = 12;
    int black = 0;
    for (int i = 0; Shot.Area.Contains(X, Y); ++i, X += DX, Y += DY) {
        black = Shot.At(X, Y) == 0x000000 ? black + 1 : 0;
        if (black == Run) {
            return i - Run + 1;
        }
    }
    return -1;
}

} // namespace

std::optional<Rect> Velframe::ClientArea() const {
    const std::optional<Rect> outer =
        FServer != nullptr && FFrame != 0 ? FServer->Geometry(FFrame) : std::nullopt;
    if (!outer || !UnderWine()) {
        return outer;
    }
    // Along the middle row from the left and the right, down the middle
    // column from the top (the caption), and up a column near the left from
    // the bottom: the black of the frame around the hole.
    // The same answer twice in a row: a window that has just closed over the
    // frame may not have been painted over yet.
    std::optional<Rect> client;
    std::optional<Rect> last;
    WaitFor([&] {
        const Image shot = FServer->Grab(*outer);
        const Rect& a = shot.Area;
        const int left = InsetToBlack(shot, a.X, a.Y + a.H / 2, 1, 0);
        const int right = InsetToBlack(shot, a.X + a.W - 1, a.Y + a.H / 2, -1, 0);
        const int top = InsetToBlack(shot, a.X + a.W / 2, a.Y, 0, 1);
        const int bottom = InsetToBlack(shot, a.X + a.W / 10, a.Y + a.H - 1, 0, -1);
        if (left < 0 || right < 0 || top < 0 || bottom < 0) {
            return false;
        }
        // Wine's borders are as wide on the left as on the right: a frame
        // that reaches past the screen's left edge has its client area where
        // its right border says.
        const int x = a.X > outer->X ? a.X + a.W - right - (outer->W - 2 * right) : a.X + left;
        const Rect found{x, a.Y + top, a.X + a.W - right - x, a.H - top - bottom};
        const bool settled = last == found;
        last = found;
        if (settled) {
            client = found;
        }
        return settled;
    });
    return client;
}

std::vector<XWindow> Velframe::ShownPopups() const {
    std::vector<XWindow> out;
    if (FServer == nullptr) {
        return out;
    }
    for (const XWindow w : FServer->TopLevels()) {
        if (FServer->IsOverrideRedirect(w) && FServer->IsMapped(w) &&
            FServer->WmClass(w).starts_with(FrameClass)) {
            out.push_back(w);
        }
    }
    return out;
}

} // namespace vel::xharness
