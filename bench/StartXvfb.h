// A private Xvfb for the in-process benchmarks: started with the screen's
// size, its display put in DISPLAY.
#pragma once

#include <cstdlib>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace vel::bench {

// The server's process, or -1 when it could not be started.
inline pid_t StartXvfb(int Width, int Height) {
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(Width) + "x" + std::to_string(Height) + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen",
               "0", screen.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string display;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        display += c;
    }
    close(fds[0]);
    if (display.empty()) {
        return -1;
    }
    setenv("DISPLAY", (":" + display).c_str(), 1);
    return pid;
}

} // namespace vel::bench
