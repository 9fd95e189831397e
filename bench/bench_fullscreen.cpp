// Going full screen and back on a small and a large screen: the time from the
// command (the Return that chooses it in the popup menu) to the frame's new
// bounding shape on the X server, seen as a ShapeNotify whose extents are the
// new client area. The real velframe under openbox on a private Xvfb of each
// size; several rounds, the median and the spread, and the ratio of the
// screens' medians.
#include "harness/MenuKeys.h"
#include "harness/Velframe.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

using namespace vel::xharness;
using Clock = std::chrono::steady_clock;

namespace {

// Items of the popup menu, by caption.
constexpr const char* FullScreenItem = "全画面フレーム";
constexpr const char* NormalScreenItem = "通常フレーム";

struct Series {
    std::vector<double> ToFull;
    std::vector<double> Back;
};

double Median(std::vector<double> V) {
    std::sort(V.begin(), V.end());
    const std::size_t n = V.size();
    return n == 0 ? 0 : (n % 2 == 1 ? V[n / 2] : (V[n / 2 - 1] + V[n / 2]) / 2);
}

// Shape events of one window, on a connection of their own.
class ShapeWatch {
public:
    ShapeWatch(const std::string& Display, XWindow W) : FDpy(XOpenDisplay(Display.c_str())) {
        int error = 0;
        XShapeQueryExtension(FDpy, &FEventBase, &error);
        XShapeSelectInput(FDpy, W, ShapeNotifyMask);
        XSync(FDpy, False);
    }
    ~ShapeWatch() { XCloseDisplay(FDpy); }
    ShapeWatch(const ShapeWatch&) = delete;
    ShapeWatch& operator=(const ShapeWatch&) = delete;

    void Drain() {
        XSync(FDpy, False);
        while (XPending(FDpy) > 0) {
            XEvent e;
            XNextEvent(FDpy, &e);
        }
    }
    // The moment the first bounding shape whose size Fits arrived, and that
    // size; empty on time-out.
    std::optional<std::pair<Clock::time_point, Rect>>
    WaitExtents(const std::function<bool(int W, int H)>& Fits) {
        const auto deadline = Clock::now() + DefaultDeadline;
        while (Clock::now() < deadline) {
            while (XPending(FDpy) > 0) {
                XEvent e;
                XNextEvent(FDpy, &e);
                const auto seen = Clock::now();
                if (e.type != FEventBase + ShapeNotify) {
                    continue;
                }
                const auto& s = reinterpret_cast<const XShapeEvent&>(e);
                const int w = static_cast<int>(s.width);
                const int h = static_cast<int>(s.height);
                if (s.kind == ShapeBounding && s.shaped && Fits(w, h)) {
                    return std::make_pair(seen, Rect{s.x, s.y, w, h});
                }
            }
            pollfd p{ConnectionNumber(FDpy), POLLIN, 0};
            poll(&p, 1, 50);
        }
        return std::nullopt;
    }

private:
    XDisplay* FDpy;
    int FEventBase = 0;
};

// Opens the popup menu on the black frame beside the hole and walks to Item;
// the Return that chooses it is left to the caller.
bool OpenMenuAt(XServer& Server, Velframe& Program, const char* Item) {
    const Rect c = Server.Geometry(Program.Frame()).value_or(Rect{});
    bool shown = false;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
        Server.Click(c.X + 3, c.Y + 3, RightButton);
        shown = WaitFor([&] { return !Program.ShownPopups().empty(); }, std::chrono::seconds(4));
    }
    return shown && WalkMenuTo(Server, Item);
}

// Chooses the item and times it until the bounding shape is W by H (or, when
// Same is false, until it is any other size); the new shape must be the size
// the client area settles at.
std::optional<double> TimeCommand(XServer& Server, Velframe& Program, ShapeWatch& Watch,
                                  const char* Item, int W, int H, bool Same) {
    if (!OpenMenuAt(Server, Program, Item)) {
        std::fprintf(stderr, "the popup menu did not open\n");
        return std::nullopt;
    }
    Watch.Drain();
    const auto start = Clock::now();
    Server.Key("Return");
    const auto seen = Watch.WaitExtents([&](int w, int h) { return (w == W && h == H) == Same; });
    if (!seen) {
        std::fprintf(stderr, "no new shape after the command\n");
        return std::nullopt;
    }
    const Rect shape = seen->second;
    if (!WaitFor([&] {
            const Rect c = Server.Geometry(Program.Frame()).value_or(Rect{});
            return c.W == shape.W && c.H == shape.H;
        })) {
        std::fprintf(stderr, "the shape (%s) is not the client area's size\n",
                     ToString(shape).c_str());
        return std::nullopt;
    }
    return std::chrono::duration<double, std::milli>(seen->first - start).count();
}

std::optional<Series> Measure(int ScreenW, int ScreenH, int Rounds) {
    XServerOptions options;
    options.Width = ScreenW;
    options.Height = ScreenH;
    options.WindowManager = true;
    XServer server(options);
    Velframe program(VELFRAME_BINARY, &server);
    if (program.WaitForFrame() == 0) {
        std::fprintf(stderr, "the frame never showed:\n%s\n", program.Output().c_str());
        return std::nullopt;
    }
    ShapeWatch watch(server.DisplayName(), program.Frame());
    Series s;
    // The first round is not counted: it loads what the commands need.
    for (int round = 0; round <= Rounds; ++round) {
        const auto full =
            TimeCommand(server, program, watch, FullScreenItem, ScreenW, ScreenH, true);
        if (!full) {
            return std::nullopt;
        }
        // Back from full screen the frame keeps its maximised state, with its border.
        const auto back =
            TimeCommand(server, program, watch, NormalScreenItem, ScreenW, ScreenH, false);
        if (!back) {
            return std::nullopt;
        }
        if (round > 0) {
            s.ToFull.push_back(*full);
            s.Back.push_back(*back);
        }
    }
    server.SendDeleteWindow(program.Frame());
    program.WaitExit();
    return s;
}

void Print(const char* What, const std::vector<double>& V) {
    std::printf("    %-38s %7.1f ms   [%.1f .. %.1f]\n", What, Median(V),
                *std::min_element(V.begin(), V.end()), *std::max_element(V.begin(), V.end()));
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = std::max(1, argc > 1 ? std::atoi(argv[1]) : 9);
    const std::optional<Series> small = Measure(1920, 1080, rounds);
    const std::optional<Series> large = small ? Measure(7680, 4320, rounds) : std::nullopt;
    if (!small || !large) {
        return 1;
    }
    std::printf("Full-screen switch, command to the new shape on the X server (openbox, Xvfb;\n"
                "median of %d rounds [min .. max]):\n",
                rounds);
    std::printf("  screen 1920x1080\n");
    Print("to full screen", small->ToFull);
    Print("back (border again, still maximised)", small->Back);
    std::printf("  screen 7680x4320\n");
    Print("to full screen", large->ToFull);
    Print("back (border again, still maximised)", large->Back);
    std::printf("  ratio 7680x4320 / 1920x1080: to full screen %.2f x, back %.2f x\n",
                Median(large->ToFull) / Median(small->ToFull),
                Median(large->Back) / Median(small->Back));
    return 0;
}
