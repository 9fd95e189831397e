// A small program for the tests that must write INI files as another user, in
// another process, or under a file-size limit.
//   ini_tool [--fsize BYTES] write PATH SECTION KEY VALUE
//   ini_tool loop PATH        (rewrites "Counter" "Value" for ever)
// A write error prints its message on stderr and exits with 3.
#include "platform/IniFiles.h"
#include "platform/SysUtils.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>

using namespace vel;

// The value written in round I: its number, then a length that varies with it.
static std::string LoopValue(long I) {
    return std::to_string(I) + ":" + std::string(static_cast<std::size_t>(I % 97) * 331, 'x');
}

int main(int argc, char** argv) {
    int arg = 1;
    if (arg + 1 < argc && std::strcmp(argv[arg], "--fsize") == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = std::strtoull(argv[arg + 1], nullptr, 10);
        const rlimit r{limit, limit};
        setrlimit(RLIMIT_FSIZE, &r);
        arg += 2;
    }
    try {
        if (argc - arg == 5 && std::strcmp(argv[arg], "write") == 0) {
            TIniFile(argv[arg + 1]).WriteString(argv[arg + 2], argv[arg + 3], argv[arg + 4]);
            return 0;
        }
        if (argc - arg == 2 && std::strcmp(argv[arg], "loop") == 0) {
            TIniFile ini(argv[arg + 1]);
            for (long i = 1;; ++i) {
                ini.WriteString("Counter", "Value", LoopValue(i));
            }
        }
    } catch (const Exception& e) {
        std::fputs(e.Message.c_str(), stderr);
        return 3;
    }
    std::fputs("usage: ini_tool [--fsize BYTES] write PATH SECTION KEY VALUE | loop PATH\n",
               stderr);
    return 2;
}
