// Loading and saving a layout on settings files of 10 and 100 000 lines, and
// reading a recent list whose "Count" is 2147483647. Prints figures and ratios.
#include "UnitFrame/UnitFrame.h"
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

} // namespace

int main() {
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
    Application->DestroyForms();
    unlink((dir + "/velframe.ini").c_str());
    rmdir(folder);
    return 0;
}
