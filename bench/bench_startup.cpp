// Start-up: the time from exec to the frame mapped with its shape set, side by
// side with a minimal Qt 6 program that maps one plain window; and the peak
// memory of both. Runs on the display in DISPLAY (bench/run.sh starts an Xvfb).
#include "harness/Velframe.h"

#include <X11/Xlib.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vel::xharness;
using Clock = std::chrono::steady_clock;

namespace {

struct Sample {
    double Ms = 0;
    double PeakMiB = 0;
};

double Median(std::vector<double> V) {
    std::sort(V.begin(), V.end());
    const std::size_t n = V.size();
    return n == 0 ? 0 : (n % 2 == 1 ? V[n / 2] : (V[n / 2 - 1] + V[n / 2]) / 2);
}

// Waits for a top-level window titled Title to be mapped (and, when asked,
// to carry a shape): the moment it was seen, and the window.
std::optional<std::pair<Clock::time_point, XWindow>>
WaitMapped(XServer& Server, const std::string& Title, bool Shaped) {
    Display* d = Server.Dpy();
    const auto deadline = Clock::now() + DefaultDeadline;
    while (Clock::now() < deadline) {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            const auto seen = Clock::now();
            if (e.type != MapNotify || Server.Title(e.xmap.window) != Title) {
                continue;
            }
            const XWindow w = e.xmap.window;
            if (!Shaped || Server.IsShaped(w)) {
                return std::make_pair(seen, w);
            }
            // The shape should come with the map; if not, wait for it.
            if (WaitFor([&] { return Server.IsShaped(w); })) {
                return std::make_pair(Clock::now(), w);
            }
            return std::nullopt;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, static_cast<int>(std::max<long>(left.count(), 1)));
    }
    return std::nullopt;
}

void Drain(XServer& Server) {
    Server.Sync();
    while (XPending(Server.Dpy()) > 0) {
        XEvent e;
        XNextEvent(Server.Dpy(), &e);
    }
}

// Times one start of a program already forked: until its window is mapped,
// then closes it and takes its peak memory.
std::optional<Sample> Measure(XServer& Server, Process& P, const std::string& Title, bool Shaped) {
    const auto mapped = WaitMapped(Server, Title, Shaped);
    if (!mapped) {
        std::fprintf(stderr, "window \"%s\" never mapped\n", Title.c_str());
        return std::nullopt;
    }
    Sample s;
    s.Ms = std::chrono::duration<double, std::milli>(mapped->first - P.Started()).count();
    Server.SendDeleteWindow(mapped->second);
    if (!P.WaitExit(DefaultDeadline)) {
        std::fprintf(stderr, "\"%s\" did not exit when closed\n", Title.c_str());
        return std::nullopt;
    }
    s.PeakMiB = static_cast<double>(P.Usage().ru_maxrss) / 1024.0;
    return s;
}

std::optional<Sample> RunVelframe(XServer& Server) {
    Drain(Server);
    Velframe program(VELFRAME_BINARY, &Server);
    return Measure(Server, program.Proc(), FrameTitle, true);
}

std::optional<Sample> RunMinimal(XServer& Server) {
    Drain(Server);
    Process program({MINIMAL_QT_BINARY},
                    WithVariable(CurrentEnvironment(), "DISPLAY", Server.DisplayName()));
    return Measure(Server, program, "minimal", false);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "bench_startup: set DISPLAY (bench/run.sh starts an Xvfb)\n");
        return 1;
    }
    XServerOptions options;
    options.Display = display;
    XServer server(options);
    XSelectInput(server.Dpy(), server.Root(), SubstructureNotifyMask);

    // One start of each first, not counted: it fills the file and font caches.
    if (!RunVelframe(server) || !RunMinimal(server)) {
        return 1;
    }
    std::vector<double> velMs, minMs, velMiB, minMiB;
    for (int i = 0; i < runs; ++i) {
        const auto v = RunVelframe(server);
        const auto m = RunMinimal(server);
        if (!v || !m) {
            return 1;
        }
        velMs.push_back(v->Ms);
        minMs.push_back(m->Ms);
        velMiB.push_back(v->PeakMiB);
        minMiB.push_back(m->PeakMiB);
    }
    const double vt = Median(velMs);
    const double mt = Median(minMs);
    const double vm = Median(velMiB);
    const double mm = Median(minMiB);
    std::printf("Start-up, exec to window mapped (median of %d runs, alternating):\n", runs);
    std::printf("  velframe (frame mapped, shape set)  %7.1f ms   [%.1f .. %.1f]\n", vt,
                *std::min_element(velMs.begin(), velMs.end()),
                *std::max_element(velMs.begin(), velMs.end()));
    std::printf("  minimal Qt 6 window                 %7.1f ms   [%.1f .. %.1f]\n", mt,
                *std::min_element(minMs.begin(), minMs.end()),
                *std::max_element(minMs.begin(), minMs.end()));
    std::printf("  ratio velframe / minimal            %7.2f x\n", vt / mt);
    std::printf("Peak memory (ru_maxrss, median):\n");
    std::printf("  velframe                            %7.1f MiB\n", vm);
    std::printf("  minimal Qt 6 window                 %7.1f MiB\n", mm);
    std::printf("  difference                          %+7.1f MiB\n", vm - mm);
    return 0;
}
