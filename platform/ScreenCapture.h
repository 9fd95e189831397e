// Reading what the screen shows beneath a form's client area: the windows
// beneath it, where the form itself is see-through.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vel {

class TForm;
struct TScreenReaderRecord;

// A part of a client area to read: every StepX-th column and every StepY-th
// row of Area. Pixel (i, j) is the client pixel
// (Area.Left + i * StepX + StepX / 2, Area.Top + j * StepY + StepY / 2).
struct TScreenSampling {
    TRect Area;
    std::int32_t StepX = 1;
    std::int32_t StepY = 1;
};

// Where the samples of a sampling lie: Columns x Rows of them, sample (i, j)
// at client pixel (First.X + i * StepX, First.Y + j * StepY).
struct TSampleGrid {
    std::int32_t Columns = 0;
    std::int32_t Rows = 0;
    TPoint First;
    std::int32_t StepX = 1;
    std::int32_t StepY = 1;
    [[nodiscard]] bool Empty() const { return Columns == 0 || Rows == 0; }
    friend bool operator==(const TSampleGrid&, const TSampleGrid&) = default;
};

// The grid of a sampling: only whole steps of the area count, and an area that
// holds none in either direction gives an empty grid. None when a step is
// below 1.
[[nodiscard]] std::optional<TSampleGrid> SampleGridOf(const TScreenSampling& Sampling);

class TScreenReader {
public:
    // Reads beneath the form's client area where it lies on the screen now.
    explicit TScreenReader(const TForm& Form);
    ~TScreenReader();
    TScreenReader(const TScreenReader&) = delete;
    TScreenReader& operator=(const TScreenReader&) = delete;

    // False where the screen cannot be read: no X display (a Wayland session
    // without XWayland, the offscreen platform).
    [[nodiscard]] bool CanRead() const;
    // The sampled pixels as 0x00RRGGBB, row by row, (Area.Width() / StepX) ×
    // (Area.Height() / StepY) of them; pixels off the screen read black. The
    // sampling is done where the pixels are, so that what travels grows with
    // the samples, not with the area. False when the screen could not be read.
    [[nodiscard]] bool Read(const TScreenSampling& Sampling, std::vector<std::uint32_t>& Pixels);

private:
    // Reads the samples of a grid that is not empty, by the back end's means.
    [[nodiscard]] bool ReadGrid(const TSampleGrid& Grid, std::vector<std::uint32_t>& Pixels);
    std::unique_ptr<TScreenReaderRecord> d;
};

} // namespace vel
