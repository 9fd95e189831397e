/*
 * Places the hole around a found picture so that its strips lie just outside it, and rejects any
 * hole that would leave the client area.
 */
#include "UnitFrame/HoleFit.h"

namespace vel {

std::optional<TRect> HoleAroundPicture(const TRect& Picture, const TRect& Client) {
    const TRect hole{Picture.Left - HoleStripSide, Picture.Top - HoleStripsAbove,
                     Picture.Right + HoleStripSide, Picture.Bottom + HoleStripSide};
    if (hole.Left < Client.Left || hole.Top < Client.Top || hole.Right > Client.Right ||
        hole.Bottom > Client.Bottom) {
        return std::nullopt;
    }
    return hole;
}

} // namespace vel
