// Where the hole goes when it is fitted to a picture.
#pragma once

#include "platform/Types.h"

#include <optional>

namespace vel {

// The strips around the hole's see-through interior: 15 + 5 pixels above it,
// 5 on the other three sides.
inline constexpr std::int32_t HoleStripsAbove = 20;
inline constexpr std::int32_t HoleStripSide = 5;

// The hole whose see-through interior is exactly the picture, with the strips
// just outside it; none when the strips would not lie within the client area.
[[nodiscard]] std::optional<TRect> HoleAroundPicture(const TRect& Picture, const TRect& Client);

} // namespace vel
