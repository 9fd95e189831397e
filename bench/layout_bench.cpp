// Loading and saving a layout on settings files of 10 and 100 000 lines,
// reading a recent list whose "Count" is 2147483647, and the writing at exit
// (the layout, then the recent list) against the length of the list. Prints
// figures and ratios.
//   layout_bench            everything
//   layout_bench exit [N]   only the exit, each length N times (default 5)
#include "UnitFrame/UnitFrame.h"
#include "layout/RecentFiles.h"
#include "platform/TestHooks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vel;

namespace {

// The median time of Runs calls, in milliseconds.
double MedianMs(int Runs, const std::function<void()>& Step) {
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        Step();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A settings file of about Lines lines: another program's section, then the layout and the list.
void MakeSettings(const std::string& Path, int Lines, const std::string& Count) {
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out << "[Theirs]\n";
    for (int i = 0; i < Lines - 9; ++i) {
        out << "Key" << i << "=some value of theirs " << i << "\n";
    }
    out << "[Cfg]\nFileName1=/layouts/wide.vhl\nFileName2=/layouts/small.vhl\nCount=" << Count
        << "\n[Window]\nAlign=0\n";
}

// The minimum, median and maximum of Runs calls, in milliseconds.
struct TSpread {
    double Min;
    double Median;
    double Max;
};
TSpread SpreadMs(int Runs, const std::function<void()>& Prepare,
                 const std::function<void()>& Step) {
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        Prepare();
        const auto start = std::chrono::steady_clock::now();
        Step();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2], times.back()};
}

std::string RecentName(int I) {
    return "/home/user/Videos/layouts/layout number " + std::to_string(I) + ".vhl";
}

// The settings file as the previous exit left it: a layout and Entries names.
void MakeExitSettings(const std::string& Path, int Entries) {
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out << "[Window]\nAlign=0\nFormStyle=0\nWindowState=0\nBorderStyle=2\n"
           "[Position]\nTop=120\nLeft=200\nHeight=600\nWidth=800\n"
           "[PanelHole]\nTop=90\nLeft=120\nHeight=360\nWidth=560\n[Cfg]\n";
    for (int i = 1; i <= Entries; ++i) {
        out << "FileName" << i << "=" << RecentName(i) << "\n";
    }
    out << "Count=" << Entries << "\n";
}

// What the frame writes at exit (the layout, then the recent list), for lists
// of 10 to 10 000 entries: the file holds the list of the previous run, and
// one new name has come to the head, so every "FileName" key changes.
void ExitTimes(const std::string& Dir, int Runs) {
    const std::string path = Dir + "/exit.ini";
    std::printf("exit (SaveLayout + WriteRecentFiles), %d runs each\n", Runs);
    std::printf("%-10s %12s %12s %12s\n", "entries", "min ms", "median ms", "max ms");
    for (const int entries : {10, 100, 1000, 10000}) {
        FreeRecentFiles(FormFrame->RecentFiles);
        for (int i = entries; i >= 1; --i) {
            FormFrame->AddRecentFile(RecentName(i));
        }
        FormFrame->AddRecentFile(RecentName(0));
        const TSpread t = SpreadMs(
            Runs, [&] { MakeExitSettings(path, entries); },
            [&] {
                FormFrame->SaveLayout(path);
                FormFrame->WriteRecentFiles(path);
            });
        std::printf("%-10d %12.3f %12.3f %12.3f\n", entries, t.Min, t.Median, t.Max);
        std::fflush(stdout);
    }
    FreeRecentFiles(FormFrame->RecentFiles);
    unlink(path.c_str());
}

} // namespace

int main(int argc, char** argv) {
    const bool exitOnly = argc >= 2 && std::string(argv[1]) == "exit";
    const int exitRuns = exitOnly && argc >= 3 ? std::max(1, std::atoi(argv[2])) : 5;
    if (getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    char folder[] = "/tmp/velbench.XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return 1;
    }
    const std::string dir = folder;
    testhooks::SetExeName(dir + "/velframe");
    Application->Initialize();
    Application->CreateForm(FormFrame);
    FormFrame->Show();
    if (exitOnly) {
        ExitTimes(dir, exitRuns);
        Application->DestroyForms();
        unlink((dir + "/velframe.ini").c_str());
        rmdir(folder);
        return 0;
    }

    struct Size {
        const char* Name;
        int Lines;
        int Runs;
    };
    const Size sizes[] = {{"10 lines", 10, 200}, {"100 000 lines", 100000, 9}};
    double load[2] = {};
    double save[2] = {};
    double cfgHuge[2] = {};
    double cfgTwo[2] = {};
    std::printf("%-15s %12s %12s %16s %16s\n", "settings file", "load ms", "save ms",
                "Cfg Count=2 ms", "Cfg Count=2^31-1");
    for (int i = 0; i < 2; ++i) {
        const std::string path = dir + "/s" + std::to_string(i) + ".ini";
        MakeSettings(path, sizes[i].Lines, "2");
        load[i] = MedianMs(sizes[i].Runs, [&] { FormFrame->LoadLayout(path); });
        save[i] = MedianMs(sizes[i].Runs, [&] { FormFrame->SaveLayout(path); });
        cfgTwo[i] = MedianMs(sizes[i].Runs, [&] { FormFrame->ReadRecentFiles(path); });
        MakeSettings(path, sizes[i].Lines, "2147483647");
        cfgHuge[i] = MedianMs(sizes[i].Runs, [&] { FormFrame->ReadRecentFiles(path); });
        std::printf("%-15s %12.3f %12.3f %16.3f %16.3f\n", sizes[i].Name, load[i], save[i],
                    cfgTwo[i], cfgHuge[i]);
        unlink(path.c_str());
    }
    std::printf("ratio 100 000 / 10 lines: load %.0fx, save %.0fx (file 10 000x the lines)\n",
                load[1] / load[0], save[1] / save[0]);
    std::printf("ratio Count 2147483647 / Count 2: %.2fx (10 lines), %.2fx (100 000 lines)\n",
                cfgHuge[0] / cfgTwo[0], cfgHuge[1] / cfgTwo[1]);
    // A long list (the list has no length limit): reading stays proportional to it.
    for (const int entries : {2000, 20000}) {
        const std::string path = dir + "/long.ini";
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << "[Cfg]\n";
            for (int i = 1; i <= entries; ++i) {
                out << "FileName" << i << "=/layouts/layout" << i << ".vhl\n";
            }
            out << "Count=" << entries << "\n";
        }
        std::printf("Cfg with %d entries: read %.3f ms\n", entries,
                    MedianMs(3, [&] { FormFrame->ReadRecentFiles(path); }));
        unlink(path.c_str());
    }
    ExitTimes(dir, exitRuns);
    Application->DestroyForms();
    unlink((dir + "/velframe.ini").c_str());
    rmdir(folder);
    return 0;
}
