// The frame as a Wayland client on weston, beside the X11 frame on Xvfb with
// openbox, both measured from outside on the screen Xvfb shows: start-up,
// exec to the frame's first picture on screen (black around the see-through
// hole); and one change of look, the pointer onto the title strip until the
// strips show navy, and off it until they are black again. Starts its own
// Xvfb (1024 x 768) for each; prints figures, asserts nothing.
#include "harness/Compositor.h"
#include "harness/Velframe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
std::optional<Rect> FindHole(const XServer& Server) {
    const Image screen = Server.Grab({0, 0, Server.Width(), Server.Height()});
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = 0; y < screen.Area.H; ++y) {
        for (int x = 1; x + 1 < screen.Area.W; ++x) {
            if (screen.At(x, y) == Server.RootColor() && screen.At(x - 1, y) == Black) {
                int end = x;
                while (end < screen.Area.W && screen.At(end, y) == Server.RootColor()) {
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
    std::vector<double> LookOnMs;
    std::vector<double> LookOffMs;
};

// One run of the program: start-up, then Changes changes of look each way.
bool RunOnce(XServer& Server, const std::vector<std::pair<std::string, std::string>>& Variables,
             bool Wayland, int Changes, Figures& Out) {
    Server.MovePointer(Server.Width() - 1, Server.Height() - 1);
    // The last run's frame gone from the screen first.
    if (!WaitFor([&] { return !FindHole(Server); })) {
        std::fprintf(stderr, "the last frame stays on the screen\n");
        return false;
    }
    VelframeOptions options;
    options.Variables = Variables;
    Velframe program(VELFRAME_BINARY, Wayland ? nullptr : &Server, options);
    std::optional<Rect> hole;
    const auto shown = SeenWhen([&] { return (hole = FindHole(Server)).has_value(); });
    if (!shown) {
        std::fprintf(stderr, "the frame never showed: %s\n", program.Output().c_str());
        return false;
    }
    Out.StartMs.push_back(Ms(*shown - program.Proc().Started()));
    // The first picture may still move (a window manager placing it): the
    // hole is taken once two looks a little apart agree.
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::optional<Rect> again = FindHole(Server);
        if (again && *again == *hole) {
            break;
        }
        hole = again ? again : hole;
    }
    const Point strip{hole->X + hole->W / 2, hole->Y - 13};
    const Point probe{hole->X - 3, hole->Y + hole->H / 2}; // the left strip
    const Point away{hole->X + hole->W / 2, hole->Y + hole->H / 2};
    // Until the program takes the pointer (a new Wayland window may miss the
    // first motions), the pointer goes onto the strip and off it again; not timed.
    bool ready = false;
    for (int attempt = 0; attempt < 10 && !ready; ++attempt) {
        Server.MovePointer(hole->X - 20, hole->Y + hole->H / 2);
        Server.MovePointer(strip.X, strip.Y);
        ready = WaitFor([&] { return Server.PixelAt(probe.X, probe.Y) == Navy; },
                        std::chrono::milliseconds(1000));
    }
    Server.MovePointer(away.X, away.Y);
    if (!ready || !WaitFor([&] { return Server.PixelAt(probe.X, probe.Y) == Black; })) {
        std::fprintf(stderr, "the frame never took the pointer (%s, hole %s, probe %06X)\n",
                     Wayland ? "weston" : "X11", ToString(*hole).c_str(),
                     static_cast<unsigned>(Server.PixelAt(probe.X, probe.Y)));
        return false;
    }
    for (int i = 0; i < Changes; ++i) {
        auto start = Clock::now();
        Server.MovePointer(strip.X, strip.Y);
        const auto on = SeenWhen([&] { return Server.PixelAt(probe.X, probe.Y) == Navy; });
        if (!on) {
            std::fprintf(stderr, "no adjusting look (%s, hole %s)\n", Wayland ? "weston" : "X11",
                         ToString(*hole).c_str());
            return false;
        }
        Out.LookOnMs.push_back(Ms(*on - start));
        start = Clock::now();
        Server.MovePointer(away.X, away.Y);
        const auto off = SeenWhen([&] { return Server.PixelAt(probe.X, probe.Y) == Black; });
        if (!off) {
            std::fprintf(stderr, "the black does not come back (%s, hole %s)\n",
                         Wayland ? "weston" : "X11", ToString(*hole).c_str());
            return false;
        }
        Out.LookOffMs.push_back(Ms(*off - start));
    }
    program.Proc().Stop();
    return true;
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
        RunOnce(server, {}, false, 1, x11); // fills the caches, not counted
        x11 = {};
        for (int i = 0; i < runs; ++i) {
            if (!RunOnce(server, {}, false, changes, x11)) {
                return 1;
            }
        }
    }
    {
        XServer server;
        NestedCompositor compositor(server, CompositorKind::Weston);
        if (!compositor.Ready()) {
            std::fprintf(stderr, "weston did not start: %s\n", compositor.Output().c_str());
            return 1;
        }
        const auto variables = compositor.ClientVariables();
        RunOnce(server, variables, true, 1, weston);
        weston = {};
        for (int i = 0; i < runs; ++i) {
            if (!RunOnce(server, variables, true, changes, weston)) {
                return 1;
            }
        }
    }
    std::printf("Seen on the screen Xvfb shows (polled; median [min .. max]):\n");
    Print("X11", "start-up, exec to the frame's first picture", x11.StartMs);
    Print("weston", "start-up, exec to the frame's first picture", weston.StartMs);
    Print("X11", "look change: onto the title strip, navy shown", x11.LookOnMs);
    Print("weston", "look change: onto the title strip, navy shown", weston.LookOnMs);
    Print("X11", "look change: off the strips, black shown", x11.LookOffMs);
    Print("weston", "look change: off the strips, black shown", weston.LookOffMs);
    return 0;
}
