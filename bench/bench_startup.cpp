// Start-up as a user sees it, side by side with a minimal Qt 6 program that
// maps one plain window; and the peak memory of both. Runs on the display in
// DISPLAY (bench/run.sh starts an Xvfb).
//
// The clock starts just before the fork that execs the program and stops when
// the benchmark reads, from the X server, the MapNotify of the program's
// top-level window. For velframe that map counts only when the window's
// bounding shape already has the hole in it at the map: the benchmark asks
// for the window's shape events as soon as the window is created and reads
// the shape after each change (harness/MapWatch.h). A frame mapped without
// its hole is a failed start, not a slow one. Each start of either program runs a copy of it in a
// fresh folder (velframe's settings file lives next to it, so every start
// finds none), the two programs alternate, and one start of each before the
// counted ones fills the file caches.
#include "harness/MapWatch.h"
#include "harness/Velframe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace vel::xharness;
using Clock = std::chrono::steady_clock;

namespace {

struct Sample {
    double Ms = 0;
    double CreateToMapMs = 0; // the program's work between making its window and mapping it
    double PeakMiB = 0;
    // The benchmark learnt of the window too late to watch its shape before
    // the map: the hole was there when it looked, just after the map.
    bool Unverified = false;
};

struct Spread {
    double Median = 0, Min = 0, Max = 0;
};

Spread SpreadOf(std::vector<double> V) {
    std::sort(V.begin(), V.end());
    const std::size_t n = V.size();
    if (n == 0) {
        return {};
    }
    return {n % 2 == 1 ? V[n / 2] : (V[n / 2 - 1] + V[n / 2]) / 2, V.front(), V.back()};
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Times one start of a program already forked: until its window is mapped
// (velframe's with the hole in its shape at that map), then closes it and
// takes its peak memory.
std::optional<Sample> Measure(XServer& Server, MapWatch& Watch, Process& P,
                              const std::string& Title, bool Hole) {
    const std::optional<FirstMap> map = Watch.WaitFirstMap(Title);
    if (!map) {
        std::fprintf(stderr, "window \"%s\" never mapped\n", Title.c_str());
        return std::nullopt;
    }
    if (Hole && !HasHole(*map)) {
        std::fprintf(stderr, "\"%s\" mapped without the hole in its shape\n", Title.c_str());
        return std::nullopt;
    }
    Sample s;
    s.Unverified = Hole && !map->Exact;
    s.Ms = std::chrono::duration<double, std::milli>(map->Seen - P.Started()).count();
    s.CreateToMapMs = std::chrono::duration<double, std::milli>(map->Seen - map->Created).count();
    Server.SendDeleteWindow(map->Window);
    if (!P.WaitExit(DefaultDeadline)) {
        std::fprintf(stderr, "\"%s\" did not exit when closed\n", Title.c_str());
        return std::nullopt;
    }
    s.PeakMiB = static_cast<double>(P.Usage().ru_maxrss) / 1024.0;
    return s;
}

// The program measured: this build's, or another given on the command line.
std::string VelframeBinary = VELFRAME_BINARY;

std::optional<Sample> RunVelframe(XServer& Server, MapWatch& Watch) {
    Watch.Drain();
    Velframe program(VelframeBinary, &Server);
    return Measure(Server, Watch, program.Proc(), FrameTitle, true);
}

// The minimal program, like velframe, from a copy in a fresh folder.
std::optional<Sample> RunMinimal(XServer& Server, MapWatch& Watch) {
    Watch.Drain();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "minimal-run-").string() + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        return std::nullopt;
    }
    const std::filesystem::path folder = pattern;
    const std::filesystem::path exe = folder / "minimal_qt";
    std::filesystem::copy_file(MINIMAL_QT_BINARY, exe);
    Environment env = WithVariable(CurrentEnvironment(), "DISPLAY", Server.DisplayName());
    env = WithVariable(env, "WAYLAND_DISPLAY", "");
    env = WithVariable(env, "QT_QPA_PLATFORM", "");
    std::optional<Sample> s;
    {
        Process program({exe.string()}, env);
        s = Measure(Server, Watch, program, "minimal", false);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return s;
}

void Print(const char* What, const std::vector<double>& V) {
    const Spread s = SpreadOf(V);
    std::printf("  %-40s %7.1f ms   [%.1f .. %.1f]\n", What, s.Median, s.Min, s.Max);
}

} // namespace

int main(int argc, char** argv) {
    // bench_startup [RUNS [VELFRAME]]: VELFRAME another build to measure.
    const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
    if (argc > 2) {
        VelframeBinary = argv[2];
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "bench_startup: set DISPLAY (bench/run.sh starts an Xvfb)\n");
        return 1;
    }
    XServerOptions options;
    options.Display = display;
    XServer server(options);
    MapWatch watch(display);

    const std::string loadBefore = LoadAverage();
    if (!RunVelframe(server, watch) || !RunMinimal(server, watch)) {
        return 1;
    }
    std::vector<double> velMs, minMs, velMiB, minMiB, velCreate, minCreate;
    int unverified = 0;
    for (int i = 0; i < runs; ++i) {
        const auto v = RunVelframe(server, watch);
        const auto m = RunMinimal(server, watch);
        if (!v || !m) {
            return 1;
        }
        unverified += v->Unverified ? 1 : 0;
        velMs.push_back(v->Ms);
        velCreate.push_back(v->CreateToMapMs);
        minCreate.push_back(m->CreateToMapMs);
        minMs.push_back(m->Ms);
        velMiB.push_back(v->PeakMiB);
        minMiB.push_back(m->PeakMiB);
    }
    const Spread vt = SpreadOf(velMs);
    const Spread mt = SpreadOf(minMs);
    std::printf("Start-up on X11 (%s, %dx%d), %d alternating starts each, a fresh folder per start "
                "(load average before %s, after %s), velframe: %s\n",
                display, server.Width(), server.Height(), runs, loadBefore.c_str(),
                LoadAverage().c_str(), VelframeBinary.c_str());
    std::printf("  clock: from just before the fork that execs the program to the benchmark's\n"
                "  read of the MapNotify of its window; velframe's map counts only with the\n"
                "  hole already in the window's bounding shape (XShape), median [min .. max]\n");
    Print("velframe (frame mapped with its hole)", velMs);
    Print("minimal Qt 6 window (mapped)", minMs);
    std::printf("  %-40s %7.2f x   (velframe %.1f ms, minimal %.1f ms, %+.1f ms)\n",
                "ratio of the medians", vt.Median / mt.Median, vt.Median, mt.Median,
                vt.Median - mt.Median);
    std::printf("  from the window's CreateNotify to its MapNotify (the program's work between\n"
                "  making its window and mapping it; moves less with the load than the whole):\n");
    Print("velframe", velCreate);
    Print("minimal Qt 6 window", minCreate);
    if (unverified > 0) {
        std::printf("  in %d of the %d starts the benchmark saw the frame's window only after its\n"
                    "  map (not scheduled in time): the hole was in its shape just after the map\n",
                    unverified, runs);
    }
    std::printf("Peak memory (ru_maxrss, median):\n");
    std::printf("  %-40s %7.1f MiB\n", "velframe", SpreadOf(velMiB).Median);
    std::printf("  %-40s %7.1f MiB\n", "minimal Qt 6 window", SpreadOf(minMiB).Median);
    return 0;
}
