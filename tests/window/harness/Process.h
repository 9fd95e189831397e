// Child processes of a test: started with a given environment, their output
// in a file, killed with the test if it dies, reaped with a deadline.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vel::xharness {

using Environment = std::vector<std::string>; // "NAME=value" entries

// The test's own environment with Name set to Value (or removed when Value is empty).
Environment WithVariable(Environment Env, const std::string& Name, const std::string& Value);
Environment CurrentEnvironment();

class Process {
public:
    // Starts Argv[0] (searched in PATH) with Env; stdout and stderr go to
    // OutputPath (or /dev/null when empty). KeepFd, when not -1, stays open
    // in the child under the same number.
    Process(const std::vector<std::string>& Argv, const Environment& Env,
            const std::string& OutputPath = {}, int KeepFd = -1);
    // Ends the process if it still runs (SIGTERM, then SIGKILL) and reaps it.
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    [[nodiscard]] pid_t Pid() const { return FPid; }
    // The moment just before the process was forked.
    [[nodiscard]] std::chrono::steady_clock::time_point Started() const { return FStarted; }

    // True while the process has not ended (reaps it when it has).
    [[nodiscard]] bool Running();
    // Waits for the process to end: its exit code, or 128 + the signal that
    // ended it; empty when it still runs after Timeout.
    std::optional<int> WaitExit(std::chrono::milliseconds Timeout);
    // Resource usage of the ended process (peak memory in ru_maxrss, KiB).
    [[nodiscard]] const rusage& Usage() const { return FUsage; }
    // Ends the process now: SIGTERM, and SIGKILL if it has not ended within Grace.
    void Stop(std::chrono::milliseconds Grace = std::chrono::milliseconds(3000));

private:
    bool Reap(bool Block);
    pid_t FPid = -1;
    std::chrono::steady_clock::time_point FStarted;
    std::optional<int> FExitCode;
    rusage FUsage{};
};

} // namespace vel::xharness
