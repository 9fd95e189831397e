// Where the samples of a reading of the screen lie: how many whole steps an
// area holds, and which pixel each step samples.
#include "Check.h"

#include "platform/ScreenCapture.h"

#include <optional>
#include <string>

using namespace vel;

namespace {

// "columns x rows from (x, y) by (stepX, stepY)", or "none".
std::string Show(const std::optional<TSampleGrid>& Grid) {
    // No grid means the sampling itself was refused: a step of zero or less either way.
    if (!Grid) {
        return "none";
    }
    return std::to_string(Grid->Columns) + "x" + std::to_string(Grid->Rows) + " from (" +
           std::to_string(Grid->First.X) + "," + std::to_string(Grid->First.Y) + ") by (" +
           std::to_string(Grid->StepX) + "," + std::to_string(Grid->StepY) + ")";
}

} // namespace

TEST_CASE(grids) {
    struct TRow {
        const char* Name;
        TScreenSampling Sampling;
        const char* Expected;
    };
    // The area reads as left, top, right, bottom; columns = (right - left) / stepX and rows =
    // (bottom - top) / stepY, rounded down, and the first sample is the corner plus half a step;
    // e.g. 10x7 by (3,2) gives 10/3 = 3 columns, 7/2 = 3 rows, first at (0+1, 0+1).
    const TRow rows[] = {
        {"every pixel", {{0, 0, 4, 3}, 1, 1}, "4x3 from (0,0) by (1,1)"},
        {"whole steps only: a part step at the end is dropped",
         {{0, 0, 10, 7}, 3, 2},
         "3x3 from (1,1) by (3,2)"},
        {"each step samples its middle pixel, rounding down",
         {{0, 0, 8, 8}, 4, 5},
         "2x1 from (2,2) by (4,5)"},
        {"the area's own corner counts", {{10, 20, 30, 40}, 2, 4}, "10x5 from (11,22) by (2,4)"},
        {"an area narrower than one step holds no sample",
         {{0, 0, 3, 100}, 4, 1},
         "0x0 from (2,0) by (4,1)"},
        {"an area lower than one step holds no sample",
         {{0, 0, 100, 1}, 1, 2},
         "0x0 from (0,1) by (1,2)"},
        {"an upside-down area holds no sample", {{5, 5, 0, 0}, 1, 1}, "0x0 from (5,5) by (1,1)"},
        {"no step across", {{0, 0, 10, 10}, 0, 1}, "none"},
        {"no step down", {{0, 0, 10, 10}, 1, 0}, "none"},
        {"a step backwards", {{0, 0, 10, 10}, -2, 1}, "none"},
    };
    for (const TRow& row : rows) {
        ROW(row.Name);
        CHECK_EQ(Show(SampleGridOf(row.Sampling)), std::string(row.Expected));
    }
}

TEST_CASE(empty_grid_is_empty) {
    // A step of 3 across a 2-wide area gives no whole step, yet a grid is still returned, only
    // Empty.
    const std::optional<TSampleGrid> some = SampleGridOf({{0, 0, 2, 2}, 1, 1});
    const std::optional<TSampleGrid> none = SampleGridOf({{0, 0, 2, 2}, 3, 1});
    CHECK(some && !some->Empty());
    CHECK(none && none->Empty());
}
