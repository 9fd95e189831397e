// Where the samples of a reading of the screen lie.
#include "platform/ScreenCapture.h"

namespace vel {

std::optional<TSampleGrid> SampleGridOf(const TScreenSampling& Sampling) {
    if (Sampling.StepX <= 0 || Sampling.StepY <= 0) {
        return std::nullopt;
    }
    TSampleGrid grid;
    grid.StepX = Sampling.StepX;
    grid.StepY = Sampling.StepY;
    // Each step samples the whole pixel at its middle (StepX / 2 rounds down).
    grid.First = {Sampling.Area.Left + Sampling.StepX / 2, Sampling.Area.Top + Sampling.StepY / 2};
    const std::int32_t columns = Sampling.Area.Width() / Sampling.StepX;
    const std::int32_t rows = Sampling.Area.Height() / Sampling.StepY;
    if (columns > 0 && rows > 0) {
        grid.Columns = columns;
        grid.Rows = rows;
    }
    return grid;
}

} // namespace vel
