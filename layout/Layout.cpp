// The rules of a stored layout: defaults, the fit of values read, where a
// frame goes on the screens.
#include "layout/Layout.h"

#include <algorithm>

namespace vel {

// Only alignment, form style and border style get a fixed default; every other row, and any row
// number outside the enumeration, hands back Current unchanged.
std::int32_t LayoutRowDefault(std::size_t Row, std::int32_t Current) {
    switch (Row) {
    case lrAlign:
    case lrFormStyle:
        return 0;
    case lrBorderStyle:
        return static_cast<std::int32_t>(TFormBorderStyle::bsSizeable);
    default:
        return Current;
    }
}

TFrameSizeRange FrameSizeRange(TPoint Extents, TPoint Desktop) {
    // Each axis starts at MinFrameClientSize, 36, plus the extent (a negative extent counts as 0).
    // It ends at the desktop size capped at MaxLayoutSize, or at MaxLayoutSize when the desktop is
    // 0 or negative. With extent 30 and desktop 20, Min is 66 and Max, 20, is raised to 66.
    const auto axis = [](std::int32_t Extent, std::int32_t DesktopSize, std::int32_t& Min,
                         std::int32_t& Max) {
        Min = MinFrameClientSize + std::max(Extent, 0);
        Max = DesktopSize > 0 ? std::min(DesktopSize, MaxLayoutSize) : MaxLayoutSize;
        Max = std::max(Max, Min);
    };
    TFrameSizeRange range;
    axis(Extents.X, Desktop.X, range.Min.X, range.Max.X);
    axis(Extents.Y, Desktop.Y, range.Min.Y, range.Max.Y);
    return range;
}

std::int32_t FitLayoutValue(std::size_t Row, std::int32_t Value, std::int32_t Default,
                            const TFrameSizeRange& Frame) {
    // This is checked before any range, so a default that lies outside it, such as a current width
    // below Frame.Min.X, comes back unchanged.
    if (Value == Default) {
        return Default; // what the frame has already (or a fixed default) stays as it is
    }
    // An enumeration value from 0 to Max stays; a negative or larger one, say -1, gives way to
    // Default.
    const auto ordinal = [&](std::int32_t Max) {
        return Value >= 0 && Value <= Max ? Value : Default;
    };
    switch (Row) {
    case lrAlign:
        return ordinal(MaxAlign);
    case lrFormStyle:
        return ordinal(MaxFormStyle);
    case lrWindowState:
        return ordinal(MaxWindowState);
    case lrBorderStyle:
        return ordinal(MaxBorderStyle);
    // Height is bounded on Y and width on X, as TFrameSizeRange stores them: a width of 10 with
    // Frame.Min.X 36 becomes 36.
    case lrHeight:
        return std::clamp(Value, Frame.Min.Y, Frame.Max.Y);
    case lrWidth:
        return std::clamp(Value, Frame.Min.X, Frame.Max.X);
    case lrHoleHeight:
    case lrHoleWidth:
        return std::clamp(Value, MinHoleSize, MaxLayoutSize);
    // What remains, Top, Left and the hole's Top and Left, are coordinates.
    default:
        return std::clamp(Value, MinLayoutCoordinate, MaxLayoutCoordinate);
    }
}

TPoint FramePositionOnScreens(const TRect& Frame, const std::vector<TRect>& WorkAreas) {
    const TPoint here{Frame.Left, Frame.Top};
    if (WorkAreas.empty()) {
        return here;
    }
    for (const TRect& area : WorkAreas) {
        // Rectangles are half-open, so a frame whose Left equals an area's Right only touches it.
        // It does not overlap, and it moves if no other area overlaps it.
        const bool overlaps = Frame.Left < area.Right && area.Left < Frame.Right &&
                              Frame.Top < area.Bottom && area.Top < Frame.Bottom;
        if (overlaps) {
            return here;
        }
    }
    return {WorkAreas.front().Left, WorkAreas.front().Top};
}

namespace {

bool AllowedInText(std::uint32_t C) {
    // Everything from 0x20 up counts, DEL and the bytes of multibyte codes included; below that,
    // only tab through carriage return, 9 to 13, pass.
    return C >= 0x20 || (C >= '\t' && C <= '\r');
}

} // namespace

bool IsLayoutText(const std::string& Bytes) {
    if (Bytes.size() > MaxLayoutFileSize) {
        return false;
    }
    const auto byte = [&](std::size_t I) { return static_cast<unsigned char>(Bytes[I]); };
    const bool littleEndian = Bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE;
    const bool bigEndian = Bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF;
    if (littleEndian || bigEndian) {
        // UTF-16 needs whole two-byte units, and a file holding only the mark passes. Each unit is
        // checked on its own, so surrogate halves pass as values above 0x20.
        if (Bytes.size() % 2 != 0) {
            return false;
        }
        for (std::size_t i = 2; i < Bytes.size(); i += 2) {
            const std::uint32_t unit =
                littleEndian ? byte(i) | (byte(i + 1) << 8) : (byte(i) << 8) | byte(i + 1);
            const bool last = i + 2 == Bytes.size();
            if (!AllowedInText(unit) && !(last && unit == 0x1A)) {
                return false;
            }
        }
        return true;
    }
    // Each byte is checked alone. An empty file passes, and a UTF-8 byte order mark passes as
    // three bytes above 0x20.
    for (std::size_t i = 0; i < Bytes.size(); ++i) {
        const bool last = i + 1 == Bytes.size();
        if (!AllowedInText(byte(i)) && !(last && byte(i) == 0x1A)) {
            return false;
        }
    }
    return true;
}

} // namespace vel
