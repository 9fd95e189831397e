// The Windows program under Wine beside the smallest Win32 program: start-up
// (exec of "wine <program>.exe" to its window shown) and the memory of the
// process that runs the .exe. velframe.exe counts as shown when its X window
// is mapped and carries a shape with the hole cut out of it (Wine turns the
// layered window's colour key into that shape); the minimal program when its
// window is mapped. Beside the wall-clock time, the CPU time spent on the
// start: the program's own, from exec to shown, and (warm starts) the
// wineserver's over the same span; unlike the wall clock, these hardly move
// with the load of a shared machine.
//
// Then one more start of each with Wine's server trace on counts the requests
// the program makes of the wineserver from exec until it is idle: a figure
// that, unlike any time, is the same on a busy machine as on a quiet one.
//
// With a third program given, a minimal window that is layered with a colour
// key as velframe.exe's frame is: Wine draws such a window's caption and
// borders itself, where a plain window's are left to the window manager.
//
// Beside the time to the window mapped with its hole, the time to the window
// mapped: what comes between is the painting of the frame, from which Wine
// takes the shape.
//
// bench/run.sh gives it the programs as released (stripped); the output
// names their sizes.
//
// One Wine prefix is made for the whole run (not timed) on a private Xvfb;
// the alternating runs share one persistent wineserver, started before them,
// and a few cold starts (each with a wineserver of its own) come first.
//
//     bench_wine RUNS VELFRAME_EXE MINIMAL_EXE WINE WINESERVER [MINIMAL_LAYERED_EXE]
#include "ProcStatus.h"
#include "harness/Process.h"
#include "harness/XServer.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <poll.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace vel::xharness;
using vel::bench::CpuNanoseconds;
using vel::bench::StatusKiB;
using vel::bench::WaitIdle;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

constexpr const char* FrameTitle = "Vel 動画フレーム";
constexpr const char* MinimalTitle = "minimal";
// A start on a busy machine, with a new wineserver and Wine's desktop, may
// take tens of seconds.
constexpr std::chrono::seconds ShowDeadline{90};

// True when the shape's rectangles (in the X server's y-x banded order) leave
// a gap enclosed on every side: a band, neither the first nor the last, with a
// gap between two of its rectangles.
[[nodiscard]] bool HasEnclosedHole(const std::vector<Rect>& Shape) {
    if (Shape.empty()) {
        return false;
    }
    const int top = Shape.front().Y;
    const int bottom = Shape.back().Y + Shape.back().H;
    for (std::size_t i = 1; i < Shape.size(); ++i) {
        const Rect& a = Shape[i - 1];
        const Rect& b = Shape[i];
        const bool sameBand = a.Y == b.Y && a.H == b.H;
        if (sameBand && a.X + a.W < b.X && a.Y > top && a.Y + a.H < bottom) {
            return true;
        }
    }
    return false;
}

struct Program {
    std::string Name;  // printed
    fs::path Exe;      // the copy that runs
    std::string Title; // of its window
    bool Hole = false; // shown only once its shape has the hole
};

struct Sample {
    double Ms = 0;
    double MappedMs = 0;    // exec to the window mapped (its hole may come later)
    double CpuMs = 0;       // the program's, exec to shown
    double ServerCpuMs = 0; // the persistent wineserver's over the same span

    double HwmMiB = 0;
    double RssMiB = 0;
};

double MiB(long KiB) {
    return static_cast<double>(KiB) / 1024.0;
}

double Median(std::vector<double> V) {
    std::sort(V.begin(), V.end());
    const std::size_t n = V.size();
    return n == 0 ? 0 : (n % 2 == 1 ? V[n / 2] : (V[n / 2 - 1] + V[n / 2]) / 2);
}

// The first and third quartiles (the medians of the lower and upper halves).
std::pair<double, double> Quartiles(std::vector<double> V) {
    std::sort(V.begin(), V.end());
    const std::size_t half = V.size() / 2;
    return {Median({V.begin(), V.begin() + static_cast<long>(half)}),
            Median({V.end() - static_cast<long>(half), V.end()})};
}

std::string FileText(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The processes of Wine's desktop (explorer.exe) in the prefix: those whose
// command line Wine has set to explorer.exe and whose environment names the
// prefix.
std::set<pid_t> DesktopProcesses(const fs::path& Prefix) {
    std::set<pid_t> out;
    const std::string variable = "WINEPREFIX=" + Prefix.string() + '\0';
    std::error_code error;
    for (const fs::directory_entry& e : fs::directory_iterator("/proc", error)) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string command = FileText(e.path() / "cmdline");
        if (command.find("explorer.exe") == std::string::npos) {
            continue;
        }
        const std::string environment = '\0' + FileText(e.path() / "environ");
        if (environment.find('\0' + variable) != std::string::npos) {
            out.insert(std::stoi(name));
        }
    }
    return out;
}

class Bench {
public:
    Bench(XServer& Server, Environment Env, std::string Wine, std::string WineServer,
          fs::path Prefix)
        : FServer(Server), FEnv(std::move(Env)), FWine(std::move(Wine)),
          FWineServer(std::move(WineServer)), FPrefix(std::move(Prefix)) {
        XSelectInput(Dpy(), FServer.Root(), SubstructureNotifyMask);
        int error = 0;
        XShapeQueryExtension(Dpy(), &FShapeEvent, &error);
    }

    // Runs Command (wine or wineserver with its arguments) to its end.
    bool RunToEnd(const std::vector<std::string>& Command, const Environment& Env,
                  std::chrono::seconds Timeout = std::chrono::seconds(180)) {
        Process p(Command, Env);
        return p.WaitExit(Timeout) == std::optional<int>(0);
    }

    // Ends the prefix's wineserver and every Wine process it still serves.
    void EndWineServer() {
        (void)RunToEnd({FWineServer, "-k"}, FEnv);
        (void)RunToEnd({FWineServer, "-w"}, FEnv);
    }

    // One start with the server's trace on: the requests made by the
    // program's threads from exec until it is idle (0 when none were seen).
    std::optional<long> CountRequests(const Program& P, const fs::path& ServerLog) {
        std::error_code error;
        const auto from = fs::file_size(ServerLog, error);
        if (error) {
            return std::nullopt;
        }
        FTraced = true;
        const std::optional<Sample> s = Run(P);
        FTraced = false;
        if (!s) {
            return std::nullopt;
        }
        return RequestsIn(FileText(ServerLog).substr(from));
    }

    std::optional<Sample> Run(const Program& P) {
        Drain();
        std::error_code ignored;
        fs::remove(P.Exe.parent_path() / "velframe.ini", ignored); // every start from defaults
        const fs::path output = P.Exe.parent_path() / "output.log";
        const long long serverBefore = ServerCpu();
        Process program({FWine, P.Exe.string()},
                        FTraced ? WithVariable(FEnv, "WINEDEBUG", "+server") : FEnv,
                        output.string());
        const std::optional<Shown> shown = WaitShown(P, program.Pid());
        const long long cpu = CpuNanoseconds(program.Pid()).value_or(0);
        const long long serverAfter = ServerCpu();
        if (!shown) {
            std::fprintf(stderr, "%s (pid %d): its window was not shown within %lld s\n",
                         P.Name.c_str(), static_cast<int>(program.Pid()),
                         static_cast<long long>(ShowDeadline.count()));
            DescribeWindows();
            std::fprintf(stderr, "its output:\n%s\n", FileText(output).c_str());
            return std::nullopt;
        }
        Sample s;
        s.Ms = std::chrono::duration<double, std::milli>(shown->At - program.Started()).count();
        s.MappedMs =
            std::chrono::duration<double, std::milli>(shown->Mapped - program.Started()).count();
        s.CpuMs = static_cast<double>(cpu) / 1e6;
        s.ServerCpuMs = static_cast<double>(serverAfter - serverBefore) / 1e6;
        // Memory once the program has gone quiet: the peak so far and what stays resident.
        (void)WaitIdle(program.Pid());
        s.HwmMiB = MiB(StatusKiB(program.Pid(), "VmHWM").value_or(0));
        s.RssMiB = MiB(StatusKiB(program.Pid(), "VmRSS").value_or(0));
        const std::set<pid_t> desktops = DesktopProcesses(FPrefix);
        FDesktops.insert(desktops.begin(), desktops.end());
        FServer.SendDeleteWindow(shown->Window);
        if (!program.WaitExit(DefaultDeadline)) {
            std::fprintf(stderr, "%s did not exit when closed\n", P.Name.c_str());
            return std::nullopt;
        }
        return s;
    }

    [[nodiscard]] const Environment& Env() const { return FEnv; }
    // The persistent wineserver whose CPU time each start adds to (0: none).
    void SetServer(pid_t Pid) { FServerPid = Pid; }
    // The desktop processes seen while programs were shown since the last call.
    std::size_t TakeDesktopCount() {
        const std::size_t n = FDesktops.size();
        FDesktops.clear();
        return n;
    }

private:
    Display* Dpy() const { return FServer.Dpy(); }

    // The requests in a stretch of the server's trace made by the first
    // process that starts in it: lines "tid: request( ... )", its threads
    // known from their "init_first_thread() = 0 { pid=..." and
    // "init_thread() = 0 { pid=..." replies.
    static long RequestsIn(const std::string& Trace) {
        std::set<std::string> threads;
        std::string process;
        long count = 0;
        std::size_t at = 0;
        while (at < Trace.size()) {
            const std::size_t end = std::min(Trace.find('\n', at), Trace.size());
            const std::string line = Trace.substr(at, end - at);
            at = end + 1;
            if (line.size() < 7 || line[4] != ':' || line[5] != ' ') {
                continue;
            }
            const std::string tid = line.substr(0, 4);
            const std::string rest = line.substr(6);
            for (const char* init :
                 {"init_first_thread() = 0 { pid=", "init_thread() = 0 { pid="}) {
                if (rest.rfind(init, 0) == 0) {
                    const std::string pid = rest.substr(std::char_traits<char>::length(init), 4);
                    if (process.empty()) {
                        process = pid;
                    }
                    if (pid == process) {
                        threads.insert(tid);
                    }
                }
            }
            const std::size_t paren = rest.find('(');
            const bool request = paren != std::string::npos && paren > 0 &&
                                 rest.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == paren &&
                                 rest.find(") =") == std::string::npos;
            if (request && threads.count(tid) != 0) {
                ++count;
            }
        }
        return count;
    }

    [[nodiscard]] long long ServerCpu() const {
        return FServerPid == 0 ? 0 : CpuNanoseconds(FServerPid).value_or(0);
    }

    // The client windows on the screen, for a start that went wrong.
    void DescribeWindows() const {
        for (const XWindow w : FServer.Clients()) {
            const std::vector<long> pid = FServer.Cardinals(w, "_NET_WM_PID");
            const std::vector<Rect> shape = FServer.ShapeRects(w);
            std::fprintf(stderr, "  window 0x%lx \"%s\" (%s) pid %ld, %s, %zu shape rectangles%s\n",
                         w, FServer.Title(w).c_str(), FServer.WmClass(w).c_str(),
                         pid.empty() ? -1L : pid.front(),
                         FServer.IsMapped(w) ? "mapped" : "not mapped", shape.size(),
                         HasEnclosedHole(shape) ? ", with a hole" : "");
        }
    }

    void Drain() {
        FServer.Sync();
        while (XPending(Dpy()) > 0) {
            XEvent e;
            XNextEvent(Dpy(), &e);
        }
    }

    bool IsShown(const Program& P, pid_t Pid, XWindow W) const {
        if (!FServer.Exists(W) || FServer.Title(W) != P.Title) {
            return false;
        }
        const std::vector<long> pid = FServer.Cardinals(W, "_NET_WM_PID");
        if (pid.empty() || pid.front() != Pid || !FServer.IsMapped(W)) {
            return false;
        }
        return !P.Hole || HasEnclosedHole(FServer.ShapeRects(W));
    }

    struct Shown {
        Clock::time_point At;     // shown as P must be
        Clock::time_point Mapped; // mapped
        XWindow Window = 0;
    };

    // Follows the root's new windows (their maps, shapes and titles) until
    // P's window is shown: the moment the event that showed it was read, and
    // the moment the window was seen mapped.
    std::optional<Shown> WaitShown(const Program& P, pid_t Pid) {
        const auto deadline = Clock::now() + ShowDeadline;
        std::optional<Clock::time_point> mapped;
        while (Clock::now() < deadline) {
            while (XPending(Dpy()) > 0) {
                XEvent e;
                XNextEvent(Dpy(), &e);
                const auto seen = Clock::now();
                XWindow w = 0;
                if (e.type == CreateNotify) {
                    w = e.xcreatewindow.window;
                    XShapeSelectInput(Dpy(), w, ShapeNotifyMask);
                    XSelectInput(Dpy(), w, PropertyChangeMask);
                } else if (e.type == MapNotify) {
                    w = e.xmap.window;
                } else if (e.type == PropertyNotify) {
                    w = e.xproperty.window;
                } else if (e.type == FShapeEvent + ShapeNotify) {
                    w = reinterpret_cast<XShapeEvent&>(e).window;
                }
                if (w != 0 && !mapped && IsShown({P.Name, P.Exe, P.Title, false}, Pid, w)) {
                    mapped = seen;
                }
                if (w != 0 && IsShown(P, Pid, w)) {
                    return Shown{seen, mapped.value_or(seen), w};
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd p{ConnectionNumber(Dpy()), POLLIN, 0};
            poll(&p, 1, static_cast<int>(std::max<long>(left.count(), 1)));
        }
        return std::nullopt;
    }

    XServer& FServer;
    Environment FEnv;
    std::string FWine;
    std::string FWineServer;
    fs::path FPrefix;
    std::set<pid_t> FDesktops;
    pid_t FServerPid = 0;
    bool FTraced = false;
    int FShapeEvent = 0;
};

void PrintTimes(const char* Label, const std::vector<double>& Ms) {
    std::printf("  %-34s %7.1f ms", Label, Median(Ms));
    if (Ms.size() >= 4) {
        const auto [q1, q3] = Quartiles(Ms);
        std::printf("   quartiles %.1f .. %.1f", q1, q3);
    }
    std::printf("   range %.1f .. %.1f\n", *std::min_element(Ms.begin(), Ms.end()),
                *std::max_element(Ms.begin(), Ms.end()));
}

void PrintMemory(const char* Label, const std::vector<double>& MiBs) {
    std::printf("  %-34s %7.1f MiB  range %.1f .. %.1f\n", Label, Median(MiBs),
                *std::min_element(MiBs.begin(), MiBs.end()),
                *std::max_element(MiBs.begin(), MiBs.end()));
}

struct Series {
    std::vector<double> Ms, MappedMs, Cpu, ServerCpu, Hwm, Rss;
    void Add(const Sample& S) {
        Ms.push_back(S.Ms);
        MappedMs.push_back(S.MappedMs);
        Cpu.push_back(S.CpuMs);
        ServerCpu.push_back(S.ServerCpuMs);
        Hwm.push_back(S.HwmMiB);
        Rss.push_back(S.RssMiB);
    }
};

// The program's and the wineserver's CPU time of each start, added.
std::vector<double> Sum(const Series& S) {
    std::vector<double> out;
    for (std::size_t i = 0; i < S.Cpu.size(); ++i) {
        out.push_back(S.Cpu[i] + S.ServerCpu[i]);
    }
    return out;
}

void PrintCpu(const char* Label, const Series& S) {
    const auto [q1, q3] = Quartiles(S.Cpu);
    std::printf("  %-34s %7.1f / %5.1f / %6.1f ms   program's quartiles %.1f .. %.1f\n", Label,
                Median(S.Cpu), Median(S.ServerCpu), Median(Sum(S)), q1, q3);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: bench_wine RUNS VELFRAME_EXE MINIMAL_EXE WINE WINESERVER "
                             "[MINIMAL_LAYERED_EXE]\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const int coldRuns = std::max(
        1,
        std::atoi(std::getenv("WINE_COLD_RUNS") != nullptr ? std::getenv("WINE_COLD_RUNS") : "3"));
    const std::string wine = argv[4];
    const std::string wineServer = argv[5];

    std::string pattern = (fs::temp_directory_path() / "velframe-wine-bench-").string() + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path work = pattern;
    // The copies and the prefix go with the benchmark, whatever ends it.
    struct RemoveOnExit {
        fs::path Folder;
        ~RemoveOnExit() {
            std::error_code ignored;
            fs::remove_all(Folder, ignored);
        }
    } removeWork{work};
    fs::create_directory(work / "velframe");
    fs::create_directory(work / "minimal");
    fs::create_directory(work / "layered");
    const Program velframe{"velframe.exe", work / "velframe" / "velframe.exe", FrameTitle, true};
    const Program minimal{"minimal Win32", work / "minimal" / "minimal_win32.exe", MinimalTitle,
                          false};
    fs::copy_file(argv[2], velframe.Exe);
    fs::copy_file(argv[3], minimal.Exe);
    const bool withLayered = argc == 7;
    const Program layered{"minimal layered Win32", work / "layered" / "minimal_layered.exe",
                          MinimalTitle, false};
    if (withLayered) {
        fs::copy_file(argv[6], layered.Exe);
    }

    XServerOptions options;
    options.Width = 1920;
    options.Height = 1080;
    XServer server(options);

    Environment env = CurrentEnvironment();
    env = WithVariable(env, "WINEPREFIX", (work / "prefix").string());
    env = WithVariable(env, "WINEDEBUG", "-all");
    env = WithVariable(env, "WINEDLLOVERRIDES", "winemenubuilder.exe=d");
    env = WithVariable(env, "WAYLAND_DISPLAY", "");
    Bench bench(server, WithVariable(env, "DISPLAY", server.DisplayName()), wine, wineServer,
                work / "prefix");

    std::printf("Windows program under Wine (%s), Xvfb %dx%d, no window manager\n", wine.c_str(),
                options.Width, options.Height);
    std::printf("  programs run: velframe.exe %.0f KiB, minimal %.0f KiB",
                static_cast<double>(fs::file_size(velframe.Exe)) / 1024.0,
                static_cast<double>(fs::file_size(minimal.Exe)) / 1024.0);
    if (withLayered) {
        std::printf(", minimal layered %.0f KiB",
                    static_cast<double>(fs::file_size(layered.Exe)) / 1024.0);
    }
    std::printf("\n");
    const auto bootStart = Clock::now();
    const Environment bootEnv = WithVariable(env, "DISPLAY", "");
    if (!bench.RunToEnd({wine, "wineboot", "-i"}, bootEnv) ||
        !bench.RunToEnd({wineServer, "-w"}, bootEnv)) {
        std::fprintf(stderr, "bench_wine: wineboot failed in %s\n", (work / "prefix").c_str());
        return 1;
    }
    std::printf("  Wine prefix made once for the run (wineboot, not counted): %.1f s\n",
                std::chrono::duration<double>(Clock::now() - bootStart).count());

    auto fail = [&] {
        bench.EndWineServer();
        return 1;
    };

    // Cold: each start brings up its own wineserver and Wine's desktop and
    // services; they are ended after it.
    Series coldVel, coldMin;
    for (int i = 0; i < coldRuns; ++i) {
        const std::optional<Sample> v = bench.Run(velframe);
        bench.EndWineServer();
        const std::optional<Sample> m = bench.Run(minimal);
        bench.EndWineServer();
        if (!v || !m) {
            return fail();
        }
        coldVel.Add(*v);
        coldMin.Add(*m);
    }

    // Warm: one persistent wineserver (in the foreground, this benchmark's
    // child) for every start; one start of each first, not counted, brings up
    // Wine's services, which stay with the server. Wine's desktop process ends
    // a moment after the last program has gone, so each start may find it or
    // start it anew: the output says how many there were.
    const fs::path serverLog = work / "wineserver.log";
    Process persistent({wineServer, "-f", "-p"}, bench.Env(), serverLog.string());
    bench.SetServer(persistent.Pid());
    if (!WaitFor([&] { return fs::exists(work / "prefix" / "system.reg"); }) ||
        !bench.Run(velframe) || !bench.Run(minimal) || (withLayered && !bench.Run(layered))) {
        return fail();
    }
    (void)bench.TakeDesktopCount();
    Series warmVel, warmMin, warmLayered;
    for (int i = 0; i < runs; ++i) {
        const std::optional<Sample> v = bench.Run(velframe);
        const std::optional<Sample> m = bench.Run(minimal);
        if (!v || !m) {
            return fail();
        }
        warmVel.Add(*v);
        warmMin.Add(*m);
        if (withLayered) {
            const std::optional<Sample> l = bench.Run(layered);
            if (!l) {
                return fail();
            }
            warmLayered.Add(*l);
        }
    }
    const std::size_t desktops = bench.TakeDesktopCount();
    const std::optional<long> velRequests = bench.CountRequests(velframe, serverLog);
    const std::optional<long> minRequests = bench.CountRequests(minimal, serverLog);
    bench.EndWineServer();
    (void)persistent.WaitExit(std::chrono::seconds(30));

    std::printf("Start-up, exec of wine to the window shown: velframe.exe's mapped with the hole "
                "in its shape (the colour key), the minimal program's mapped\n");
    std::printf(" warm (wineserver -p kept running, Wine's services up; Wine's desktop, "
                "explorer.exe, seen as %zu process%s), median of %d alternating starts:\n",
                desktops, desktops == 1 ? "" : "es", runs);
    PrintTimes("velframe.exe", warmVel.Ms);
    PrintTimes("minimal Win32 window", warmMin.Ms);
    std::printf("  %-34s %7.2f x\n", "ratio velframe / minimal",
                Median(warmVel.Ms) / Median(warmMin.Ms));
    PrintTimes("velframe.exe mapped, hole not yet", warmVel.MappedMs);
    if (withLayered) {
        PrintTimes("minimal layered window", warmLayered.Ms);
        std::printf("  %-34s %7.2f x\n", "ratio velframe / minimal layered",
                    Median(warmVel.Ms) / Median(warmLayered.Ms));
    }
    std::printf(" CPU time of the same warm starts, exec to shown: the program's / the "
                "wineserver's / both:\n");
    PrintCpu("velframe.exe", warmVel);
    PrintCpu("minimal Win32 window", warmMin);
    std::printf("  %-34s %7.2f x  (both: %.2f x)\n", "ratio velframe / minimal",
                Median(warmVel.Cpu) / Median(warmMin.Cpu),
                Median(Sum(warmVel)) / Median(Sum(warmMin)));
    if (withLayered) {
        PrintCpu("minimal layered window", warmLayered);
        std::printf("  %-34s %7.2f x  (both: %.2f x)\n", "ratio velframe / minimal layered",
                    Median(warmVel.Cpu) / Median(warmLayered.Cpu),
                    Median(Sum(warmVel)) / Median(Sum(warmLayered)));
    }
    if (velRequests && minRequests && *minRequests > 0) {
        std::printf(" requests to the wineserver, exec until idle (one start each, server trace "
                    "on):\n  %-34s %7ld\n  %-34s %7ld\n  %-34s %7.2f x\n",
                    "velframe.exe", *velRequests, "minimal Win32 window", *minRequests,
                    "ratio velframe / minimal",
                    static_cast<double>(*velRequests) / static_cast<double>(*minRequests));
    } else {
        std::printf(" requests to the wineserver: not counted (no server trace seen)\n");
    }
    std::printf(" cold (a new wineserver, desktop and services each start), median of %d:\n",
                coldRuns);
    PrintTimes("velframe.exe", coldVel.Ms);
    PrintTimes("minimal Win32 window", coldMin.Ms);
    std::printf("  %-34s %7.2f x\n", "ratio velframe / minimal",
                Median(coldVel.Ms) / Median(coldMin.Ms));
    std::printf("Memory of the process running the .exe (the wine64 process started; not "
                "wineserver, explorer.exe or services.exe), shown and idle, warm starts:\n");
    PrintMemory("velframe.exe peak (VmHWM)", warmVel.Hwm);
    PrintMemory("minimal Win32 peak (VmHWM)", warmMin.Hwm);
    std::printf("  %-34s %+7.1f MiB\n", "difference", Median(warmVel.Hwm) - Median(warmMin.Hwm));
    PrintMemory("velframe.exe resident (VmRSS)", warmVel.Rss);
    PrintMemory("minimal Win32 resident (VmRSS)", warmMin.Rss);
    std::printf("  %-34s %+7.1f MiB\n", "difference", Median(warmVel.Rss) - Median(warmMin.Rss));
    return 0;
}
