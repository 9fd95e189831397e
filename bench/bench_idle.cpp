// Idle: once the frame is shown and painted, the CPU time and the voluntary
// context switches of the whole process (every thread) over 10 idle seconds.
// A program with no timers and no polling shows no change. Runs on the display
// in DISPLAY (bench/run.sh starts an Xvfb).
#include "harness/Velframe.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

using namespace vel::xharness;

namespace {

struct Activity {
    long CpuTicks = 0; // user + system
    long Voluntary = 0;
    long Involuntary = 0;
    int Threads = 0;
};

long StatusField(const std::filesystem::path& Status, const std::string& Name) {
    std::ifstream in(Status);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(Name + ":")) {
            return std::atol(line.c_str() + Name.size() + 1);
        }
    }
    return 0;
}

Activity Read(pid_t Pid) {
    Activity a;
    const std::filesystem::path proc = "/proc/" + std::to_string(Pid);
    std::ifstream stat(proc / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis: state is field 3,
    // utime field 14 and stime field 15.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14 || i == 15) {
            a.CpuTicks += std::atol(field.c_str());
        }
    }
    for (const auto& task : std::filesystem::directory_iterator(proc / "task")) {
        ++a.Threads;
        a.Voluntary += StatusField(task.path() / "status", "voluntary_ctxt_switches");
        a.Involuntary += StatusField(task.path() / "status", "nonvoluntary_ctxt_switches");
    }
    return a;
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "bench_idle: set DISPLAY (bench/run.sh starts an Xvfb)\n");
        return 1;
    }
    XServerOptions options;
    options.Display = display;
    XServer server(options);
    Velframe program(VELFRAME_BINARY, &server);
    const XWindow frame = program.WaitForFrame();
    const std::optional<Rect> client = server.Geometry(frame);
    if (frame == 0 || !client) {
        std::fprintf(stderr, "bench_idle: the frame never showed\n%s", program.Output().c_str());
        return 1;
    }
    // Shown and painted: the middle of the hole shows the root.
    const Point middle{client->X + client->W / 2, client->Y + client->H / 2};
    if (!WaitFor([&] { return server.PixelAt(middle.X, middle.Y) == server.RootColor(); })) {
        std::fprintf(stderr, "bench_idle: the hole never showed the root\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Activity before = Read(program.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const Activity after = Read(program.Pid());
    const long tick = sysconf(_SC_CLK_TCK);
    std::printf("Idle, %d s after the frame was shown and painted (%d threads):\n", seconds,
                after.Threads);
    std::printf("  CPU time (user + system)            %+ld ms\n",
                (after.CpuTicks - before.CpuTicks) * 1000 / tick);
    std::printf("  voluntary context switches          %+ld\n", after.Voluntary - before.Voluntary);
    std::printf("  involuntary context switches        %+ld\n",
                after.Involuntary - before.Involuntary);
    server.SendDeleteWindow(frame);
    const std::optional<int> code = program.WaitExit();
    std::printf("  exit code when closed               %s\n",
                code ? std::to_string(*code).c_str() : "(still running)");
    return 0;
}
