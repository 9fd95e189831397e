// What the benchmarks read about a running program from /proc: its memory
// (VmRSS, VmHWM) and its CPU time, and a wait until it has gone quiet.
#pragma once

#include "harness/Wait.h"

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace vel::bench {

// A "Vm...:  1234 kB" line of /proc/<pid>/status, in KiB.
inline std::optional<long> StatusKiB(pid_t Pid, const std::string& Field) {
    std::ifstream in("/proc/" + std::to_string(Pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(Field + ":", 0) == 0) {
            std::istringstream value(line.substr(Field.size() + 1));
            long kib = 0;
            if (value >> kib) {
                return kib;
            }
        }
    }
    return std::nullopt;
}

// User plus system time of the whole process, in clock ticks.
inline std::optional<long long> CpuTicks(pid_t Pid) {
    std::ifstream in("/proc/" + std::to_string(Pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')'); // the command may hold spaces
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) { // state .. cmajflt
        fields >> skip;
    }
    long long user = 0;
    long long system = 0;
    if (!(fields >> user >> system)) {
        return std::nullopt;
    }
    return user + system;
}

// CPU time of the process's threads that are still alive, in nanoseconds
// (the first field of each thread's schedstat: exact, not in clock ticks).
inline std::optional<long long> CpuNanoseconds(pid_t Pid) {
    const std::string tasks = "/proc/" + std::to_string(Pid) + "/task";
    std::error_code error;
    long long sum = 0;
    bool any = false;
    for (const auto& t : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream in(t.path() / "schedstat");
        long long ns = 0;
        if (in >> ns) {
            sum += ns;
            any = true;
        }
    }
    return any ? std::optional<long long>(sum) : std::nullopt;
}

// Waits until the process has used no CPU time for Quiet (its memory then no
// longer moves); false when that does not happen within Timeout.
inline bool WaitIdle(pid_t Pid, std::chrono::milliseconds Quiet = std::chrono::milliseconds(300),
                     std::chrono::milliseconds Timeout = xharness::DefaultDeadline) {
    std::optional<long long> last = CpuTicks(Pid);
    auto since = std::chrono::steady_clock::now();
    return xharness::WaitFor(
        [&] {
            const std::optional<long long> now = CpuTicks(Pid);
            const auto t = std::chrono::steady_clock::now();
            if (now != last) {
                last = now;
                since = t;
                return false;
            }
            return t - since >= Quiet;
        },
        Timeout);
}

} // namespace vel::bench
