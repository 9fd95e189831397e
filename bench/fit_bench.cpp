// The cost of fitting the hole to a video, on client areas of three sizes.
//
// Runs in-process on a private 7680 × 4320 Xvfb that the benchmark starts
// itself. The frame fills a client area of the size, without a window
// manager; beneath it a child process keeps a window (the "picture", inset
// from the client area's edges by uneven margins) changing colour thirty
// times a second. Each run chooses the fit command and turns the event loop
// until the hole is shown again, and measures:
//   wall   from the command to the new hole (mostly the looks' fixed pacing);
//   cpu    the program's CPU time over the same span (the looks, the search,
//          the frame's repaints and shapes), from CLOCK_PROCESS_CPUTIME_ID;
//   server the X server's CPU time over the same span less its CPU time over
//          as long a span just before without a fit (when it only draws the
//          changing picture): its sampling of the screen and the frame's
//          shapes and repaints. From /proc, in steps of 10 ms, so rough.
// Five runs per size, the sizes visited in turn so that other processes' load
// falls on all alike. Prints median and range per size, the ratio of the
// largest size's median CPU time to the smallest's, and "mismatch" when a fit
// did not land the hole's interior on the picture.
#include "UnitFrame/UnitFrame.h"
#include "platform/TestHooks.h"

#include <QApplication>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "StartXvfb.h"

using namespace vel;
using Clock = std::chrono::steady_clock;

namespace {

// A child process: a window at the picture's place, beneath everything,
// filled with a new colour every 33 ms until the process is ended.
pid_t StartPicture(const TRect& Area) {
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        _exit(1);
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window w =
        XCreateWindow(dpy, DefaultRootWindow(dpy), Area.Left, Area.Top,
                      static_cast<unsigned>(Area.Width()), static_cast<unsigned>(Area.Height()), 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(dpy, w);
    XLowerWindow(dpy, w);
    const GC gc = XCreateGC(dpy, w, 0, nullptr);
    for (unsigned long n = 0;; ++n) {
        XSetForeground(dpy, gc, (n * 0x3A5F1DUL) & 0xFFFFFFUL);
        XFillRectangle(dpy, w, gc, 0, 0, static_cast<unsigned>(Area.Width()),
                       static_cast<unsigned>(Area.Height()));
        XSync(dpy, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// An X server's CPU time so far, from /proc.
double ServerCpuMs(pid_t Server) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(Server) + "/stat").c_str(), "r");
    if (f == nullptr) {
        return 0;
    }
    char text[1024] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    // Fields 14 and 15 (user and system time in clock ticks) follow the
    // command name in parentheses.
    const char* p = std::strrchr(text, ')');
    unsigned long user = 0;
    unsigned long system = 0;
    if (p == nullptr || n == 0 ||
        std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) !=
            2) {
        return 0;
    }
    return static_cast<double>(user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct TRun {
    double WallMs = 0;
    double CpuMs = 0;
    double ServerMs = 0;
    bool Matched = false;
};

void Settle(std::chrono::milliseconds Time);

TRun FitOnce(const TRect& Picture, pid_t Server) {
    TRun run;
    const double idle0 = ServerCpuMs(Server);
    Settle(std::chrono::milliseconds(800));
    const double idle = ServerCpuMs(Server) - idle0;
    const Clock::time_point start = Clock::now();
    const double cpu = CpuSeconds();
    const double server = ServerCpuMs(Server);
    FormFrame->PPM_FitVideo->Click();
    // Sleeps until the next event (the fit's own timer), so the loop costs nothing.
    while (!FormFrame->PanelHole->Visible()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    run.CpuMs = (CpuSeconds() - cpu) * 1000.0;
    run.WallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.ServerMs = ServerCpuMs(Server) - server - idle * run.WallMs / 800.0;
    const TRect hole = FormFrame->PanelHole->BoundsRect();
    run.Matched = TRect{hole.Left + 5, hole.Top + 20, hole.Right - 5, hole.Bottom - 5} == Picture;
    return run;
}

double Median(std::vector<double> V) {
    std::sort(V.begin(), V.end());
    return V[V.size() / 2];
}

// Waits, turning the event loop, for the picture beneath to be mapped and drawn.
void Settle(std::chrono::milliseconds Time) {
    const Clock::time_point end = Clock::now() + Time;
    while (Clock::now() < end) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::vector<std::pair<int, int>> sizes = {{1920, 1080}, {3840, 2160}, {7680, 4320}};
    const pid_t xvfb = bench::StartXvfb(7680, 4320);
    if (xvfb <= 0) {
        std::fprintf(stderr, "fit_bench: cannot start Xvfb\n");
        return 1;
    }
    int boxes = 0;
    testhooks::SetBoxHook([&boxes](const testhooks::TBoxRecord&) {
        ++boxes;
        return 1;
    });
    Application->Initialize();
    Application->CreateForm(FormFrame);
    FormFrame->SetBorderStyle(TFormBorderStyle::bsNone);
    FormFrame->Show();

    std::vector<std::vector<TRun>> results(sizes.size());
    for (int round = 0; round < runs; ++round) {
        for (std::size_t s = 0; s < sizes.size(); ++s) {
            const auto [w, h] = sizes[s];
            FormFrame->SetBounds(0, 0, w, h);
            const TRect picture{w / 10 + 1, h / 8 + 3, w - w / 10 - 6, h - h / 8 - 2};
            const pid_t child = StartPicture(picture);
            Settle(std::chrono::milliseconds(400));
            results[s].push_back(FitOnce(picture, xvfb));
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
        }
    }

    std::printf("fitting the hole to a picture (%d runs per size): median [min-max]\n", runs);
    std::printf("%-12s %24s %24s %24s\n", "client area", "command to new hole, ms",
                "program CPU, ms", "server CPU, ms");
    std::vector<double> cpuMedians;
    for (std::size_t s = 0; s < sizes.size(); ++s) {
        std::vector<double> wall;
        std::vector<double> cpu;
        std::vector<double> server;
        int mismatches = 0;
        for (const TRun& r : results[s]) {
            wall.push_back(r.WallMs);
            cpu.push_back(r.CpuMs);
            server.push_back(r.ServerMs);
            mismatches += r.Matched ? 0 : 1;
        }
        const auto [wmin, wmax] = std::minmax_element(wall.begin(), wall.end());
        const auto [cmin, cmax] = std::minmax_element(cpu.begin(), cpu.end());
        const auto [smin, smax] = std::minmax_element(server.begin(), server.end());
        const std::string size =
            std::to_string(sizes[s].first) + "x" + std::to_string(sizes[s].second);
        std::printf("%-12s %8.0f [%5.0f-%5.0f]     %8.1f [%5.1f-%5.1f]     %8.0f [%4.0f-%4.0f]%s\n",
                    size.c_str(), Median(wall), *wmin, *wmax, Median(cpu), *cmin, *cmax,
                    Median(server), *smin, *smax, mismatches > 0 ? "  mismatch" : "");
        cpuMedians.push_back(Median(cpu));
    }
    std::printf("CPU time ratio, 7680x4320 / 1920x1080: %.2f\n",
                cpuMedians.back() / cpuMedians.front());
    if (boxes > 0) {
        std::printf("error boxes: %d\n", boxes);
    }

    testhooks::SetBoxHook(nullptr);
    Application->DestroyForms();
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return 0;
}
