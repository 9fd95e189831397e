// Workspace and screen coordinates of a window's place.
#include "platform/Workspace.h"

#include <algorithm>
#include <cstdint>

namespace vel {

namespace {

// Overlap area in 64 bits, so large rectangles cannot overflow the product; edges are exclusive,
// so touching rectangles give 0. {0,0,10,10} and {5,5,20,20} give 5*5 = 25.
std::int64_t Overlap(const TRect& A, const TRect& B) {
    const std::int64_t w = std::int64_t{std::min(A.Right, B.Right)} - std::max(A.Left, B.Left);
    const std::int64_t h = std::int64_t{std::min(A.Bottom, B.Bottom)} - std::max(A.Top, B.Top);
    return w > 0 && h > 0 ? w * h : 0;
}

TRect Moved(const TRect& R, std::int32_t DX, std::int32_t DY) {
    return {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
}

} // namespace

const TScreenAreas* ScreenOf(const TRect& R, const std::vector<TScreenAreas>& Screens) {
    // Only a strictly larger overlap replaces the current choice, so ties and no overlap at all
    // keep the earlier screen.
    const TScreenAreas* best = Screens.empty() ? nullptr : &Screens.front();
    std::int64_t most = 0;
    for (const TScreenAreas& screen : Screens) {
        const std::int64_t overlap = Overlap(R, screen.Monitor);
        if (overlap > most) {
            most = overlap;
            best = &screen;
        }
    }
    return best;
}

TRect WorkspaceToScreen(const TRect& R, const std::vector<TScreenAreas>& Screens) {
    const TScreenAreas* s = ScreenOf(R, Screens);
    // Shifts by the work area's offset from the screen corner: a 40-pixel taskbar on the left
    // gives +40, so workspace Left 0 becomes screen Left 40.
    return s == nullptr ? R
                        : Moved(R, s->Work.Left - s->Monitor.Left, s->Work.Top - s->Monitor.Top);
}

TRect ScreenToWorkspace(const TRect& R, const std::vector<TScreenAreas>& Screens) {
    const TScreenAreas* s = ScreenOf(R, Screens);
    // The opposite shift; the screen is again chosen by where R itself lies.
    return s == nullptr ? R
                        : Moved(R, s->Monitor.Left - s->Work.Left, s->Monitor.Top - s->Work.Top);
}

} // namespace vel
