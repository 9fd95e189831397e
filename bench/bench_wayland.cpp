// The frame as a Wayland client on weston, beside the X11 frame on Xvfb with
// openbox, both measured from outside on the screen Xvfb shows: start-up,
// exec to the frame's first picture on screen (black around the see-through
// hole); and one change of look, the pointer onto the title strip until the
// strips show navy, and off it until they are black again. Starts its own
// Xvfb (1024 x 768) for each; prints figures, asserts nothing. A run that
// loses its frame or its look is said on stderr and done again, a few times
// at most; the figures are those of the runs that completed.
#include "harness/Compositor.h"
#include "harness/Velframe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace vel::xharness;
using Clock = std::chrono::steady_clock;

namespace {

constexpr Rgb Black = 0x000000;
constexpr Rgb Navy = 0x000080;

double Ms(Clock::duration D) {
    return std::chrono::duration<double, std::milli>(D).count();
}

struct Spread {
    double Median = 0, Min = 0, Max = 0;
};

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

Spread SpreadOf(std::vector<double> V) {
    std::sort(V.begin(), V.end());
    if (V.empty()) {
        return {};
    }
    const std::size_t n = V.size();
    const double median = n % 2 == 1 ? V[n / 2] : (V[n / 2 - 1] + V[n / 2]) / 2;
    return {median, V.front(), V.back()};
}

// The hole's see-through interior inside the frame's black client area, as
// the screen shows it: the rows where a run of black is broken by the
// desktop's colour.
std::optional<Rect> FindHole(const XServer& Server, Rgb Desktop) {
    const Image screen = Server.Grab({0, 0, Server.Width(), Server.Height()});
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = 0; y < screen.Area.H; ++y) {
        for (int x = 1; x + 1 < screen.Area.W; ++x) {
            if (screen.At(x, y) == Desktop && screen.At(x - 1, y) == Black) {
                int end = x;
                while (end < screen.Area.W && screen.At(end, y) == Desktop) {
                    ++end;
                }
                if (end < screen.Area.W && screen.At(end, y) == Black && end - x > 50) {
                    left = std::min(left, x);
                    right = std::max(right, end - 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
                x = end;
            }
        }
    }
    if (left > right || bottom - top < 50) {
        return std::nullopt;
    }
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

// Polls the screen until Condition holds; the moment it was seen.
template <class Cond> std::optional<Clock::time_point> SeenWhen(Cond Condition) {
    const auto deadline = Clock::now() + DefaultDeadline;
    while (Clock::now() < deadline) {
        if (Condition()) {
            return Clock::now();
        }
        // A short pause, so that the poll leaves the two cores to the servers and the program.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return std::nullopt;
}

struct Figures {
    std::vector<double> StartMs;
    std::vector<double> MinimalStartMs;
    std::vector<double> LookOnMs;
    std::vector<double> LookOffMs;
};

// Where a run of the program is: the screen it is seen on, and the colour
// that shows through its hole there.
struct Stage {
    XServer& Server;
    Rgb Desktop;
    std::vector<std::pair<std::string, std::string>> Variables;
    const char* Name;
};

// The hole where it stays: once it is the same in two looks a little apart
// (a window manager may still place the frame, decorations drawn by Qt may
// still come and move the client area); empty when it never settles.
std::optional<Rect> SettledHole(const Stage& At) {
    std::optional<Rect> last;
    std::optional<Rect> settled;
    WaitFor([&] {
        const std::optional<Rect> now = FindHole(At.Server, At.Desktop);
        if (now && last && *now == *last) {
            settled = now;
            return true;
        }
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return false;
    });
    return settled;
}

// The points a look change uses on a hole: the title strip, a pixel of the
// left strip whose colour tells the look, and the hole's middle, off the strips.
struct LookPoints {
    Point Strip;
    Point Probe;
    Point Away;
};

LookPoints PointsOf(const Rect& Hole) {
    return {{Hole.X + Hole.W / 2, Hole.Y - 13},
            {Hole.X - 3, Hole.Y + Hole.H / 2},
            {Hole.X + Hole.W / 2, Hole.Y + Hole.H / 2}};
}

// Until the frame takes the pointer: the pointer goes onto the title strip
// (from the black beside the hole, so that every try is a motion) until the
// strips turn navy, and off it until they are black again; not timed. Each
// try looks for the hole again, in case the frame moved after it settled.
std::optional<Rect> TakesPointer(const Stage& At) {
    std::optional<Rect> hole;
    const bool ready = WaitFor([&] {
        hole = SettledHole(At);
        if (!hole) {
            return false;
        }
        const LookPoints p = PointsOf(*hole);
        At.Server.MovePointer(hole->X - 20, p.Probe.Y);
        At.Server.MovePointer(p.Strip.X, p.Strip.Y);
        if (!WaitFor([&] { return At.Server.PixelAt(p.Probe.X, p.Probe.Y) == Navy; }, 2s)) {
            return false;
        }
        At.Server.MovePointer(p.Away.X, p.Away.Y);
        return WaitFor([&] { return At.Server.PixelAt(p.Probe.X, p.Probe.Y) == Black; }, 2s) &&
               FindHole(At.Server, At.Desktop) == hole;
    });
    return ready ? hole : std::nullopt;
}

// Says why a run ends early, with the hole it used and what the screen shows now.
bool Lost(const Stage& At, const char* What, const Rect& Hole) {
    const LookPoints p = PointsOf(Hole);
    const std::optional<Rect> now = FindHole(At.Server, At.Desktop);
    std::fprintf(stderr, "%s: %s (hole %s, now %s, probe %06X)\n", At.Name, What,
                 ToString(Hole).c_str(), now ? ToString(*now).c_str() : "not seen",
                 static_cast<unsigned>(At.Server.PixelAt(p.Probe.X, p.Probe.Y)));
    return false;
}

// One run of the program: start-up, then Changes changes of look each way.
// The figures go to Out only when the run completes.
bool RunOnce(const Stage& At, int Changes, Figures& Out) {
    XServer& server = At.Server;
    server.MovePointer(server.Width() - 1, server.Height() - 1);
    // The last run's frame gone from the screen first.
    if (!WaitFor([&] { return !FindHole(server, At.Desktop); })) {
        std::fprintf(stderr, "%s: the last frame stays on the screen\n", At.Name);
        return false;
    }
    VelframeOptions options;
    options.Variables = At.Variables;
    Velframe program(VELFRAME_BINARY, At.Variables.empty() ? &server : nullptr, options);
    const auto shown = SeenWhen([&] { return FindHole(server, At.Desktop).has_value(); });
    if (!shown) {
        std::fprintf(stderr, "%s: the frame never showed: %s\n", At.Name, program.Output().c_str());
        return false;
    }
    Figures run;
    run.StartMs.push_back(Ms(*shown - program.Proc().Started()));
    const std::optional<Rect> hole = TakesPointer(At);
    if (!hole) {
        std::fprintf(stderr, "%s: the frame never took the pointer: %s\n", At.Name,
                     program.Output().c_str());
        return false;
    }
    const LookPoints p = PointsOf(*hole);
    for (int i = 0; i < Changes; ++i) {
        auto start = Clock::now();
        server.MovePointer(p.Strip.X, p.Strip.Y);
        const auto on = SeenWhen([&] { return server.PixelAt(p.Probe.X, p.Probe.Y) == Navy; });
        if (!on) {
            return Lost(At, "no adjusting look", *hole);
        }
        run.LookOnMs.push_back(Ms(*on - start));
        start = Clock::now();
        server.MovePointer(p.Away.X, p.Away.Y);
        const auto off = SeenWhen([&] { return server.PixelAt(p.Probe.X, p.Probe.Y) == Black; });
        if (!off) {
            return Lost(At, "the black does not come back", *hole);
        }
        run.LookOffMs.push_back(Ms(*off - start));
    }
    program.Proc().Stop();
    for (auto [from, to] :
         {std::pair{&run.StartMs, &Out.StartMs}, std::pair{&run.LookOnMs, &Out.LookOnMs},
          std::pair{&run.LookOffMs, &Out.LookOffMs}}) {
        to->insert(to->end(), from->begin(), from->end());
    }
    return true;
}

// The pixels of the screen that differ from Before.
long Changed(const Image& Before, const Image& Now) {
    long n = 0;
    for (std::size_t i = 0; i < Now.Pixels.size() && i < Before.Pixels.size(); ++i) {
        n += Now.Pixels[i] != Before.Pixels[i] ? 1 : 0;
    }
    return n;
}

// One start of the minimal Qt 6 program (from a copy in a fresh folder, as
// velframe runs): exec until half of its window's area shows on the screen
// (its first picture, whatever it paints), polled as for velframe.
bool RunMinimalOnce(const Stage& At, Figures& Out) {
    XServer& server = At.Server;
    // The last frame gone from the screen first.
    if (!WaitFor([&] { return !FindHole(server, At.Desktop); })) {
        std::fprintf(stderr, "%s: the last frame stays on the screen\n", At.Name);
        return false;
    }
    const Image before = server.Grab({0, 0, server.Width(), server.Height()});
    std::string pattern =
        (std::filesystem::temp_directory_path() / "minimal-run-").string() + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    const std::filesystem::path folder = pattern;
    std::filesystem::copy_file(MINIMAL_QT_BINARY, folder / "minimal_qt");
    Environment env = CurrentEnvironment();
    env = WithVariable(env, "DISPLAY", At.Variables.empty() ? server.DisplayName() : "");
    for (const auto& [name, value] : At.Variables) {
        env = WithVariable(env, name, value);
    }
    env = WithVariable(env, "QT_QPA_PLATFORM", At.Variables.empty() ? "xcb" : "wayland");
    std::optional<Clock::time_point> shown;
    {
        Process program({(folder / "minimal_qt").string()}, env);
        constexpr long Half = 555L * 393 / 2;
        shown = SeenWhen([&] {
            return Changed(before, server.Grab({0, 0, server.Width(), server.Height()})) >= Half;
        });
        if (shown) {
            Out.MinimalStartMs.push_back(Ms(*shown - program.Started()));
        }
        program.Stop();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    // Gone from the screen before the next start.
    const bool gone = WaitFor([&] {
        return Changed(before, server.Grab({0, 0, server.Width(), server.Height()})) < 1000;
    });
    if (!shown || !gone) {
        std::fprintf(stderr, "%s: the minimal window %s\n", At.Name,
                     !shown ? "never showed" : "stays on the screen");
        return false;
    }
    return true;
}

// A run to fill the caches, not counted, then Runs counted ones; a run that
// ends early is done again, up to MaxLost times in all.
bool Measure(const Stage& At, int Runs, int Changes, Figures& Out) {
    constexpr int MaxLost = 3;
    Figures warmUp;
    int lost = RunOnce(At, 1, warmUp) ? 0 : 1;
    int done = 0;
    if (!RunMinimalOnce(At, warmUp)) {
        return false;
    }
    while (done < Runs && lost <= MaxLost) {
        if (RunOnce(At, Changes, Out)) {
            ++done;
            if (!RunMinimalOnce(At, Out)) {
                return false;
            }
        } else {
            ++lost;
        }
    }
    if (lost > 0) {
        std::fprintf(stderr, "%s: %d run(s) ended early and were done again\n", At.Name, lost);
    }
    return done == Runs;
}

void Print(const char* Name, const char* What, const std::vector<double>& V) {
    const Spread s = SpreadOf(V);
    std::printf("  %-8s %-44s %7.1f ms  [%.1f .. %.1f]  (n = %zu)\n", Name, What, s.Median, s.Min,
                s.Max, V.size());
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    const int changes = 10;
    Figures x11, weston;
    {
        XServerOptions options;
        options.WindowManager = true;
        XServer server(options);
        if (!Measure({server, server.RootColor(), {}, "X11"}, runs, changes, x11)) {
            return 1;
        }
    }
    {
        // Xvfb's root in another colour than weston's desktop, so that the
        // screen tells when weston shows its desktop: it fades it in after
        // start, and takes the pointer only then.
        XServerOptions options;
        options.RootColor = 0x404040;
        XServer server(options);
        NestedCompositor compositor(server, CompositorKind::Weston);
        if (!compositor.Ready()) {
            std::fprintf(stderr, "weston did not start: %s\n", compositor.Output().c_str());
            return 1;
        }
        if (!WaitFor([&] {
                return server.PixelAt(0, 0) == DesktopColor &&
                       server.PixelAt(server.Width() - 1, server.Height() - 1) == DesktopColor;
            })) {
            std::fprintf(stderr, "weston shows no desktop: %s\n", compositor.Output().c_str());
            return 1;
        }
        if (!Measure({server, DesktopColor, compositor.ClientVariables(), "weston"}, runs, changes,
                     weston)) {
            return 1;
        }
    }
    std::printf("Seen on the screen Xvfb shows (polled; median [min .. max]); load average %s:\n",
                LoadAverage().c_str());
    std::printf("  clock: from just before the fork that execs the program until a poll of\n"
                "  the screen shows the frame with its hole (the minimal program: half of\n"
                "  its window's area changed); velframe and the minimal Qt 6 program alternate\n");
    Print("X11", "start-up, exec to the frame's first picture", x11.StartMs);
    Print("X11", "start-up, the minimal Qt window's", x11.MinimalStartMs);
    Print("weston", "start-up, exec to the frame's first picture", weston.StartMs);
    Print("weston", "start-up, the minimal Qt window's", weston.MinimalStartMs);
    const double x11Ratio = SpreadOf(x11.StartMs).Median / SpreadOf(x11.MinimalStartMs).Median;
    const double westonRatio =
        SpreadOf(weston.StartMs).Median / SpreadOf(weston.MinimalStartMs).Median;
    std::printf("  ratio of the medians, velframe / minimal: X11 %.2f x, weston %.2f x; "
                "weston / X11 for velframe %.2f x\n",
                x11Ratio, westonRatio,
                SpreadOf(weston.StartMs).Median / SpreadOf(x11.StartMs).Median);
    Print("X11", "look change: onto the title strip, navy shown", x11.LookOnMs);
    Print("weston", "look change: onto the title strip, navy shown", weston.LookOnMs);
    Print("X11", "look change: off the strips, black shown", x11.LookOffMs);
    Print("weston", "look change: off the strips, black shown", weston.LookOffMs);
    return 0;
}
