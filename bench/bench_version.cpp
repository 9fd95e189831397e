// The about box's version lookup: what one show costs in reading the program
// file's version block and fetching the five values, against reading the
// whole file once. No display needed.
#include "UnitFrameAboutBox/UnitFrameAboutBox.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace vel;
using Clock = std::chrono::steady_clock;

namespace {

// Takes V by value, so the sort leaves the caller's vector untouched. With an odd count such as
// 201 the median is V[100]. An even count gives the upper of the two middle values, and an empty
// vector gives 0.
double Median(std::vector<double> V) {
    std::sort(V.begin(), V.end());
    return V.empty() ? 0 : V[V.size() / 2];
}

// Times each of Runs calls of Step on the steady clock, in milliseconds, and returns their median,
// so a few slow runs do not move the figure.
template <class F> double MedianMs(int Runs, F&& Step) {
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        const auto start = Clock::now();
        Step();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return Median(ms);
}

} // namespace

int main() {
    const char* path = VELFRAME_BINARY;
    // An odd count gives Median one middle sample.
    constexpr int Runs = 201;
    int found = 0;
    const double lookup = MedianMs(Runs, [&] {
        const void* list = nullptr;
        UINT size = 0;
        const TVersionBlock block = GetVersionBlock(path, &list, &size);
        TVersionValueBuffer buffer;
        // Reset on every run, so after MedianMs returns it holds the last run's total, not a sum
        // over all runs.
        found = 0;
        for (const char* name :
             {"Comments", "CompanyName", "FileVersion", "ProductName", "ProductVersion"}) {
            found += QueryVersionString(buffer, block.get(), DWORD{0x03A40411}, name);
        }
    });
    const double missing = MedianMs(Runs, [&] {
        const void* list = nullptr;
        UINT size = 0;
        const TVersionBlock block = GetVersionBlock(path, &list, &size);
        TVersionValueBuffer buffer;
        // A name in no table: the translation and all 45 fallback languages.
        (void)QueryVersionString(buffer, block.get(), DWORD{0x03A40411}, "NoSuchName");
    });
    const double whole = MedianMs(Runs, [&] {
        std::ifstream in(path, std::ios::binary);
        // The buffer is allocated inside the timed step, so this figure includes the allocation as
        // well as the read.
        std::vector<char> all(std::filesystem::file_size(path));
        in.read(all.data(), static_cast<std::streamsize>(all.size()));
    });
    std::printf("Version lookup on %s (%.1f MiB), median of %d runs\n", path,
                static_cast<double>(std::filesystem::file_size(path)) / (1 << 20), Runs);
    std::printf("  one about-box fill (block read + 5 values, %d found): %8.3f ms\n", found,
                lookup);
    std::printf("  block read + one name found nowhere (46 lookups):    %8.3f ms\n", missing);
    std::printf("  reading the whole program file, for comparison:      %8.3f ms\n", whole);
    // Prints 0 rather than dividing when the whole-file read measured no time.
    std::printf("  fill / whole-file read:                              %8.2f\n",
                whole > 0 ? lookup / whole : 0.0);
    return 0;
}
