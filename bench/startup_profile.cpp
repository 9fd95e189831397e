// Start-up under callgrind: runs a program (a copy of velframe in a fresh
// folder, or the minimal Qt 6 program) under valgrind on the display in
// DISPLAY, waits until its window is mapped (velframe's with its shape set)
// and the program has gone idle, then ends it with SIGTERM, on which
// callgrind writes the profile of everything from exec to the shown, idle
// window. bench/run.sh summarises the profiles by cause.
//     startup_profile velframe|minimal OUT.callgrind
#include "ProcStatus.h"
#include "harness/Velframe.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace vel::xharness;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: startup_profile velframe|minimal OUT.callgrind\n");
        return 2;
    }
    const std::string which = argv[1];
    const bool frame = which == "velframe";
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "startup_profile: set DISPLAY (bench/run.sh starts an Xvfb)\n");
        return 1;
    }
    XServerOptions options;
    options.Display = display;
    XServer server(options);

    std::string pattern =
        (std::filesystem::temp_directory_path() / "velframe-profile-").string() + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        return 1;
    }
    const std::filesystem::path folder = pattern;
    const std::filesystem::path exe = folder / (frame ? "velframe" : "minimal_qt");
    std::filesystem::copy_file(frame ? VELFRAME_BINARY : MINIMAL_QT_BINARY, exe);
    Environment env = WithVariable(CurrentEnvironment(), "DISPLAY", display);
    env = WithVariable(env, "WAYLAND_DISPLAY", "");
    env = WithVariable(env, "QT_QPA_PLATFORM", "");
    bool shown = false;
    {
        Process program({"valgrind", "--tool=callgrind",
                         "--callgrind-out-file=" + std::string(argv[2]), exe.string()},
                        env, (folder / "output.log").string());
        shown = WaitFor(
            [&] {
                const XWindow w = frame ? server.FindClient(FrameClass, FrameTitle, program.Pid())
                                        : server.FindClient("minimal_qt", "minimal");
                return w != 0 && server.IsMapped(w) && (!frame || server.IsShaped(w));
            },
            std::chrono::seconds(120));
        if (shown) {
            shown = vel::bench::WaitIdle(program.Pid(), std::chrono::milliseconds(1000),
                                         std::chrono::seconds(120));
        }
        kill(program.Pid(), SIGTERM);
        program.WaitExit(std::chrono::seconds(60));
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!shown) {
        std::fprintf(stderr, "%s never showed its window under callgrind\n", which.c_str());
        return 1;
    }
    return 0;
}
