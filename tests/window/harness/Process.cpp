/*
 * Starts and tracks one child process. The constructor builds the argv and envp arrays, forks, and
 * in the child redirects stdin, stdout and stderr before exec. Reap is the one place that collects
 * the exit status: the first time wait4 reports the child, it keeps the code in FExitCode, and
 * every later call returns at once. Running, WaitExit and Stop build on Reap, and the destructor
 * calls Stop, so a child that is still running is ended and reaped when its Process goes.
 */
#include "harness/Process.h"

#include "harness/Wait.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

// POSIX declares this list of "NAME=value" strings, ended by a null pointer, without giving it a
// header here.
extern char** environ;

namespace vel::xharness {

Environment CurrentEnvironment() {
    Environment env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    return env;
}

// Every entry that starts with "Name=" is erased, so no duplicate survives. Because the '=' is
// part of the prefix, a name that merely starts with Name is left alone: {"A=1","AB=2","A=3"} with
// A and 9 gives {"AB=2","A=9"}.
Environment WithVariable(Environment Env, const std::string& Name, const std::string& Value) {
    const std::string prefix = Name + "=";
    std::erase_if(Env, [&](const std::string& e) { return e.starts_with(prefix); });
    if (!Value.empty()) {
        Env.push_back(prefix + Value);
    }
    return Env;
}

// The pointers point into Argv's and Env's strings, and the child's copy of memory after fork
// keeps them valid up to exec, so the child needs no allocation.
Process::Process(const std::vector<std::string>& Argv, const Environment& Env,
                 const std::string& OutputPath, int KeepFd) {
    // Everything the child needs is prepared before the fork.
    std::vector<char*> argv;
    for (const std::string& a : Argv) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : Env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    const char* output = OutputPath.empty() ? "/dev/null" : OutputPath.c_str();
    // Read before the fork so that the child can tell whether this process has already gone.
    const pid_t parent = getpid();

    FStarted = std::chrono::steady_clock::now();
    FPid = fork();
    if (FPid < 0) {
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (FPid == 0) {
        // The child dies with the test, whatever ends the test.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died between fork and prctl, no death signal would ever come, and the
        // child has already been reparented.
        if (getppid() != parent) {
            _exit(127);
        }
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0) {
            _exit(127);
        }
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        // Clears close-on-exec on KeepFd alone, so this one descriptor survives the exec under its
        // number.
        if (KeepFd >= 0) {
            fcntl(KeepFd, F_SETFD, 0);
        }
        // execvpe returns only on failure; the parent then sees exit code 127, the same as for a
        // failed open.
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
}

Process::~Process() {
    Stop();
}

// A child can be waited for only once, so a recorded code is returned without calling wait4. With
// Block false, WNOHANG makes wait4 return 0 while the child runs, and Reap gives false. A child
// killed by SIGKILL (9) gets 128 + 9 = 137.
bool Process::Reap(bool Block) {
    if (FExitCode) {
        return true;
    }
    int status = 0;
    pid_t r;
    do {
        r = wait4(FPid, &status, Block ? 0 : WNOHANG, &FUsage);
    } while (r < 0 && errno == EINTR);
    if (r != FPid) {
        return false;
    }
    FExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

bool Process::Running() {
    return FPid > 0 && !Reap(false);
}

std::optional<int> Process::WaitExit(std::chrono::milliseconds Timeout) {
    if (!WaitFor([this] { return !Running(); }, Timeout)) {
        return std::nullopt;
    }
    return FExitCode;
}

void Process::Stop(std::chrono::milliseconds Grace) {
    if (!Running()) {
        return;
    }
    // WaitExit polls Running, which reaps the child; after a timeout, the blocking Reap makes sure
    // the killed child is reaped before Stop returns.
    kill(FPid, SIGTERM);
    if (!WaitExit(Grace)) {
        kill(FPid, SIGKILL);
        Reap(true);
    }
}

} // namespace vel::xharness
