// Finding the playing picture beneath the frame: the largest area of pixels
// that change while the frame watches. Pure image analysis, no window system:
// the caller reads the screen and hands the images in.
//
// The search looks twice. First at the whole client area, sampled sparsely
// (a few hundred columns and rows whatever the size), to find roughly where
// things move; then, at full resolution across each of the rough picture's
// four edges (and sparsely along them), to find each edge to the pixel. What
// it reads therefore grows with the client area's side, not with its area.
#pragma once

#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vel::fit {

// A rectangle of pixels: Left and Top inclusive, Right and Bottom exclusive.
using TArea = TRect;

// Pixels as 0x00RRGGBB, row by row from the top.
struct TImage {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint32_t> Pixels;
    [[nodiscard]] std::uint32_t At(std::int32_t X, std::int32_t Y) const {
        return Pixels[static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width) +
                      static_cast<std::size_t>(X)];
    }
};

// What one read of the screen covers: an area of the client area, every
// StepX-th column and every StepY-th row of it. Image pixel (i, j) is the
// client pixel (Area.Left + i * StepX + StepX / 2, Area.Top + j * StepY + StepY / 2).
struct TSampling {
    TArea Area;
    std::int32_t StepX = 1;
    std::int32_t StepY = 1;
    [[nodiscard]] constexpr std::int32_t Columns() const { return Area.Width() / StepX; }
    [[nodiscard]] constexpr std::int32_t Rows() const { return Area.Height() / StepY; }
    [[nodiscard]] constexpr std::int32_t ClientX(std::int32_t I) const {
        return Area.Left + I * StepX + StepX / 2;
    }
    [[nodiscard]] constexpr std::int32_t ClientY(std::int32_t J) const {
        return Area.Top + J * StepY + StepY / 2;
    }
    friend bool operator==(const TSampling&, const TSampling&) = default;
};

// A whole client area as it was at a moment (milliseconds of any steady clock).
struct TTimedImage {
    TImage Image;
    std::int64_t TimeMs = 0;
};

enum class TPictureStatus { Found, NothingMoves };

struct TPictureResult {
    TPictureStatus Status = TPictureStatus::NothingMoves;
    TArea Picture; // in client coordinates, when found
    friend bool operator==(const TPictureResult&, const TPictureResult&) = default;
};

// A change of up to this much in every colour channel is noise (the flicker
// of a compressed still picture), not motion.
inline constexpr std::int32_t NoiseLevel = 4;
// A moving area smaller than this is no picture.
inline constexpr std::int32_t MinPictureWidth = 32;
inline constexpr std::int32_t MinPictureHeight = 18;
// The first look samples at most this many columns and rows.
inline constexpr std::int32_t RoughColumns = 480;
inline constexpr std::int32_t RoughRows = 270;

// True when two pixels differ by more than noise in some channel.
[[nodiscard]] bool Changed(std::uint32_t A, std::uint32_t B);

// The pixels of a sampling taken out of a whole client image.
[[nodiscard]] TImage SampleOf(const TImage& Client, const TSampling& Sampling);

// The first look at a client area: all of it, with one step both ways that
// keeps it within RoughColumns × RoughRows samples.
[[nodiscard]] TSampling RoughSampling(std::int32_t ClientWidth, std::int32_t ClientHeight);

// Where the picture roughly is: Inner runs from the outermost moving samples
// (the picture surely reaches them), Outer to the still samples further out
// (it surely ends before them).
struct TRoughPicture {
    TArea Inner;
    TArea Outer;
    std::int32_t Step = 1; // the first look's step
    friend bool operator==(const TRoughPicture&, const TRoughPicture&) = default;
};

// One look of a sampling: its image and the moment it was read.
struct TLook {
    TImage Image;
    std::int64_t TimeMs = 0;
};

// The rough picture from first looks taken with Sampling: the samples that
// changed between looks next in time, grouped into areas (moving samples at
// most one still sample apart belong together); the area with the most
// moving samples, grown by every other area that its bounds meet. None when
// nothing moves or what moves is smaller than a picture.
[[nodiscard]] std::optional<TRoughPicture> RoughPicture(const TSampling& Sampling,
                                                        const std::vector<TLook>& Looks);

// The second look: across each edge of the rough picture (left, top, right,
// bottom, in this order) at full resolution, along it every Step-th pixel.
[[nodiscard]] std::array<TSampling, 4> EdgeSamplings(const TRoughPicture& Rough);

// Second looks: the images of the four edge samplings, read at one moment.
struct TEdgeLook {
    std::array<TImage, 4> Images;
    std::int64_t TimeMs = 0;
};

// The picture to the pixel: each edge at the outermost column or row of its
// edge sampling that changed between looks next in time (the rough inner edge
// when none did). NothingMoves when the result is smaller than a picture.
[[nodiscard]] TPictureResult ExactPicture(const TRoughPicture& Rough,
                                          const std::vector<TEdgeLook>& Looks);

// The whole search on whole client images: both looks are taken out of the
// same images.
[[nodiscard]] TPictureResult FindPicture(const std::vector<TTimedImage>& Frames);

// The search as a program runs it against the screen, one read at a time:
// RoughLooks first looks, then EdgeLooks second looks.
class TPictureSearch {
public:
    TPictureSearch(std::int32_t ClientWidth, std::int32_t ClientHeight, int RoughLooks,
                   int EdgeLooks);
    // What to read next (one sampling, or the four edge samplings); empty
    // once the search is done.
    [[nodiscard]] std::vector<TSampling> NextRead() const;
    // The images of NextRead(), in its order, read at TimeMs.
    void Take(std::vector<TImage> Images, std::int64_t TimeMs);
    [[nodiscard]] bool Done() const { return FDone; }
    // The answer, once done.
    [[nodiscard]] const TPictureResult& Result() const { return FResult; }

private:
    void Finish(TPictureResult Result);
    TSampling FRoughSampling;
    int FRoughLooks;
    int FEdgeLooks;
    std::vector<TLook> FLooks;
    std::optional<TRoughPicture> FRough;
    std::array<TSampling, 4> FEdges{};
    std::vector<TEdgeLook> FEdgeLooksTaken;
    bool FDone = false;
    TPictureResult FResult;
};

} // namespace vel::fit
