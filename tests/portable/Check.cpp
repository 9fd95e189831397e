/*
 * Collects test cases registered by static TRegister objects and runs them from main in the order
 * they were registered. A failing check throws TFailure carrying its file, line and the current
 * row label. Main catches that, any std::exception and anything else, so an exception in one case
 * does not stop the next. The row label is state shared by SetRow and Fail, and it is cleared
 * before every case so that a label does not carry over from one case to the next.
 */
#include "Check.h"

#include <cstdio>
#include <cstring>

namespace check {

namespace {

struct TCase {
    const char* Name;
    TCaseFunction Run;
};

// A function-local static, so TRegister constructors that run during the static initialisation of
// other files find the vector already built.
std::vector<TCase>& Cases() {
    static std::vector<TCase> cases;
    return cases;
}

std::string& Row() {
    static std::string row;
    return row;
}

// Thrown by Fail, caught by the runner.
struct TFailure {
    std::string Message;
};

// With no arguments every case is wanted; otherwise only a case whose name equals one argument
// exactly.
bool Wanted(const char* Name, int Argc, char** Argv) {
    if (Argc < 2) {
        return true;
    }
    for (int i = 1; i < Argc; ++i) {
        if (std::strcmp(Argv[i], Name) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

TRegister::TRegister(const char* Name, TCaseFunction Run) {
    Cases().push_back({Name, Run});
}

void SetRow(std::string Name) {
    Row() = std::move(Name);
}

void Fail(const std::string& What, const char* File, int Line) {
    std::string where = std::string(File) + ":" + std::to_string(Line);
    // An empty row adds nothing: a case without ROW fails as "t.cpp:12: CHECK(x)", and one after
    // ROW("empty") fails as "t.cpp:12 [empty]: CHECK(x)".
    if (!Row().empty()) {
        where += " [" + Row() + "]";
    }
    throw TFailure{where + ": " + What};
}

std::string Quote(const std::string& Text) {
    std::string out = "\"";
    for (const char c : Text) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

} // namespace check

int main(int argc, char** argv) {
    int failed = 0;
    int run = 0;
    for (const auto& c : check::Cases()) {
        if (!check::Wanted(c.Name, argc, argv)) {
            continue;
        }
        ++run;
        check::SetRow("");
        try {
            c.Run();
            std::printf("PASS   %s\n", c.Name);
        } catch (const check::TFailure& f) {
            ++failed;
            std::printf("FAIL!  %s\n  %s\n", c.Name, f.Message.c_str());
        } catch (const std::exception& e) {
            ++failed;
            std::printf("FAIL!  %s\n  exception: %s\n", c.Name, e.what());
        } catch (...) {
            ++failed;
            std::printf("FAIL!  %s\n  an exception of another kind\n", c.Name);
        }
    }
    std::printf("%d passed, %d failed\n", run - failed, failed);
    std::fflush(stdout);
    // Also exits with 1 when the names on the command line matched no case, so a mistyped name
    // does not count as a pass.
    return failed == 0 && run > 0 ? 0 : 1;
}
