// Reading the screen: what a reading asks for, whatever reads it.
#include "platform/ScreenCapture.h"

namespace vel {

bool TScreenReader::Read(const TScreenSampling& Sampling, std::vector<std::uint32_t>& Pixels) {
    Pixels.clear();
    const std::optional<TSampleGrid> grid = SampleGridOf(Sampling);
    if (!CanRead() || !grid) {
        return false;
    }
    if (grid->Empty()) {
        return true;
    }
    return ReadGrid(*grid, Pixels);
}

} // namespace vel
