/*
 * Finds the rectangle of a client area whose pixels change over time, in two stages. A coarse grid
 * of samples over the whole area is compared look by look; moving samples are joined into groups,
 * and the largest group, grown by every group it touches, gives an inner and outer bound. Four
 * edge samplings then read each side one pixel apart across the edge, and the outermost changing
 * line on each side sets the exact bound. TPictureSearch runs these stages as a state machine:
 * callers read the samplings NextRead names and hand the images to Take, until Done. FindPicture
 * drives it from stored frames.
 */
#include "fit/PictureSearch.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace vel::fit {

namespace {

// Moving samples further apart than this (in samples, either way) belong to
// different areas: one still sample between them does not part them.
constexpr std::int32_t GroupReach = 2;
// The rough picture's outer edge lies this many samples beyond its inner one,
// so that one still sample at the picture's border does not cut it short.
constexpr std::int32_t OuterMargin = 2;

// The byte at Shift; shifts 0, 8 and 16 give the three low bytes of a pixel.
std::int32_t Channel(std::uint32_t Pixel, int Shift) {
    return static_cast<std::int32_t>((Pixel >> Shift) & 0xFFU);
}

// Looks whose image does not match the sampling's grid, or whose pixel count is wrong, are left
// out by InTimeOrder rather than read out of bounds.
bool Fits(const TImage& Image, const TSampling& Sampling) {
    return Image.Width == Sampling.Columns() && Image.Height == Sampling.Rows() &&
           Image.Pixels.size() ==
               static_cast<std::size_t>(Image.Width) * static_cast<std::size_t>(Image.Height);
}

// The images of looks that fit the sampling, in order of time.
template <class Look, class ImageOf>
std::vector<const TImage*> InTimeOrder(const std::vector<Look>& Looks, const TSampling& Sampling,
                                       ImageOf Image) {
    std::vector<const Look*> sorted;
    for (const Look& look : Looks) {
        if (Fits(Image(look), Sampling)) {
            sorted.push_back(&look);
        }
    }
    // A stable sort keeps looks with equal times in the order they were taken.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Look* A, const Look* B) { return A->TimeMs < B->TimeMs; });
    std::vector<const TImage*> images;
    images.reserve(sorted.size());
    for (const Look* look : sorted) {
        images.push_back(&Image(*look));
    }
    return images;
}

// 1 for each sample that changed between some two images next in time.
std::vector<std::uint8_t> MovingSamples(const std::vector<const TImage*>& Images,
                                        std::size_t Count) {
    std::vector<std::uint8_t> moving(Count, 0);
    // OR over every neighbouring pair, so a sample that changed once counts as moving even if it
    // later stays still.
    for (std::size_t k = 1; k < Images.size(); ++k) {
        const std::vector<std::uint32_t>& a = Images[k - 1]->Pixels;
        const std::vector<std::uint32_t>& b = Images[k]->Pixels;
        for (std::size_t i = 0; i < Count; ++i) {
            moving[i] |= static_cast<std::uint8_t>(Changed(a[i], b[i]));
        }
    }
    return moving;
}

// A group of moving samples and their bounds, in samples, inclusive.
struct TGroup {
    std::int64_t Count = 0;
    std::int32_t C0 = 0;
    std::int32_t R0 = 0;
    std::int32_t C1 = 0;
    std::int32_t R1 = 0;
    // Bounds are inclusive, so two groups that merely share a row or column already meet.
    [[nodiscard]] bool Meets(const TGroup& Other) const {
        return C0 <= Other.C1 && Other.C0 <= C1 && R0 <= Other.R1 && Other.R0 <= R1;
    }
    // Merges Other into this group: counts add up and the bounds become their union.
    void Take(const TGroup& Other) {
        Count += Other.Count;
        C0 = std::min(C0, Other.C0);
        R0 = std::min(R0, Other.R0);
        C1 = std::max(C1, Other.C1);
        R1 = std::max(R1, Other.R1);
    }
};

// The moving samples reached from Start, marked as seen.
TGroup GrowGroup(const std::vector<std::uint8_t>& Moving, std::vector<std::uint8_t>& Seen,
                 std::int32_t W, std::int32_t H, std::int32_t Start) {
    // Count starts at 0 because Start itself is counted when it is popped below.
    TGroup group{0, Start % W, Start / W, Start % W, Start / W};
    std::vector<std::int32_t> open{Start};
    // Samples are marked when pushed, not when popped, so none is pushed twice.
    Seen[static_cast<std::size_t>(Start)] = 1;
    while (!open.empty()) {
        const std::int32_t at = open.back();
        open.pop_back();
        const std::int32_t c = at % W;
        const std::int32_t r = at / W;
        group.Take({1, c, r, c, r});
        // Neighbours lie within GroupReach in both directions: with reach 2, moving samples in
        // columns 3 and 5 join across a still column 4, but columns 3 and 6 do not.
        for (std::int32_t y = std::max(0, r - GroupReach); y <= std::min(H - 1, r + GroupReach);
             ++y) {
            for (std::int32_t x = std::max(0, c - GroupReach); x <= std::min(W - 1, c + GroupReach);
                 ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(W) +
                                      static_cast<std::size_t>(x);
                if (Moving[i] != 0 && Seen[i] == 0) {
                    Seen[i] = 1;
                    open.push_back(y * W + x);
                }
            }
        }
    }
    return group;
}

std::vector<TGroup> MovingGroups(const std::vector<std::uint8_t>& Moving, std::int32_t W,
                                 std::int32_t H) {
    std::vector<TGroup> groups;
    std::vector<std::uint8_t> seen(Moving.size(), 0);
    // Row-major scan; Seen is shared across calls, so each moving sample ends up in exactly one
    // group.
    for (std::int32_t i = 0; i < W * H; ++i) {
        if (Moving[static_cast<std::size_t>(i)] != 0 && seen[static_cast<std::size_t>(i)] == 0) {
            groups.push_back(GrowGroup(Moving, seen, W, H, i));
        }
    }
    return groups;
}

// The group with the most moving samples, grown by every group its bounds meet.
TGroup PictureGroup(std::vector<TGroup> Groups) {
    // Groups must not be empty; on equal counts max_element keeps the first group found.
    auto largest = std::max_element(Groups.begin(), Groups.end(),
                                    [](const auto& A, const auto& B) { return A.Count < B.Count; });
    TGroup picture = *largest;
    Groups.erase(largest);
    // Passes repeat until none merges anything, because bounds grown late in a pass can reach
    // groups already skipped in it.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = Groups.begin(); it != Groups.end();) {
            if (picture.Meets(*it)) {
                picture.Take(*it);
                it = Groups.erase(it);
                grew = true;
            } else {
                ++it;
            }
        }
    }
    return picture;
}

// Which columns (Across = true) or rows of a sampling changed between images
// next in time.
std::vector<bool> MovingLines(const std::vector<const TImage*>& Images, bool Columns) {
    if (Images.empty()) {
        return {};
    }
    // All images passed in fit one sampling, so the first image's size holds for all.
    const std::int32_t w = Images.front()->Width;
    const std::int32_t h = Images.front()->Height;
    std::vector<bool> moving(static_cast<std::size_t>(Columns ? w : h), false);
    for (std::size_t k = 1; k < Images.size(); ++k) {
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t x = 0; x < w; ++x) {
                if (Changed(Images[k - 1]->At(x, y), Images[k]->At(x, y))) {
                    moving[static_cast<std::size_t>(Columns ? x : y)] = true;
                }
            }
        }
    }
    return moving;
}

// The first (or last) moving line's index, if any.
std::optional<std::int32_t> OutermostLine(const std::vector<bool>& Moving, bool First) {
    const auto n = static_cast<std::int32_t>(Moving.size());
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t i = First ? k : n - 1 - k;
        if (Moving[static_cast<std::size_t>(i)]) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace

// Only the three low bytes are compared; the top byte never counts as a change.
bool Changed(std::uint32_t A, std::uint32_t B) {
    for (const int shift : {0, 8, 16}) {
        if (std::abs(Channel(A, shift) - Channel(B, shift)) > NoiseLevel) {
            return true;
        }
    }
    return false;
}

TImage SampleOf(const TImage& Client, const TSampling& Sampling) {
    TImage image;
    // A sampling with a negative column or row count gives an empty image.
    image.Width = std::max(0, Sampling.Columns());
    image.Height = std::max(0, Sampling.Rows());
    image.Pixels.reserve(static_cast<std::size_t>(image.Width) *
                         static_cast<std::size_t>(image.Height));
    for (std::int32_t j = 0; j < image.Height; ++j) {
        const std::int32_t y = Sampling.ClientY(j);
        for (std::int32_t i = 0; i < image.Width; ++i) {
            const std::int32_t x = Sampling.ClientX(i);
            const bool inside = x >= 0 && y >= 0 && x < Client.Width && y < Client.Height;
            // Sample points outside the client area read as 0.
            image.Pixels.push_back(inside ? Client.At(x, y) : 0U);
        }
    }
    return image;
}

TSampling RoughSampling(std::int32_t ClientWidth, std::int32_t ClientHeight) {
    // The step is the ceiling of both width / RoughColumns and height / RoughRows, at least 1, so
    // the grid never has more than RoughColumns columns or RoughRows rows; the same step is used
    // on both axes.
    const std::int32_t step = std::max({(ClientWidth + RoughColumns - 1) / RoughColumns,
                                        (ClientHeight + RoughRows - 1) / RoughRows, 1});
    return {{0, 0, ClientWidth, ClientHeight}, step, step};
}

std::optional<TRoughPicture> RoughPicture(const TSampling& Sampling,
                                          const std::vector<TLook>& Looks) {
    const std::int32_t w = Sampling.Columns();
    const std::int32_t h = Sampling.Rows();
    const std::vector<const TImage*> images =
        InTimeOrder(Looks, Sampling, [](const TLook& L) -> const TImage& { return L.Image; });
    // At least two fitting looks are needed to see any change.
    if (w <= 0 || h <= 0 || images.size() < 2) {
        return std::nullopt;
    }
    const std::vector<TGroup> groups =
        MovingGroups(MovingSamples(images, static_cast<std::size_t>(w) * h), w, h);
    if (groups.empty()) {
        return std::nullopt;
    }
    const TGroup g = PictureGroup(groups);
    // A group only one sample wide or tall gives no picture.
    if (g.C1 == g.C0 || g.R1 == g.R0) {
        return std::nullopt;
    }
    TRoughPicture rough;
    // StepX equals StepY for a rough sampling, so one step serves both axes.
    rough.Step = Sampling.StepX;
    // Inner runs from the first moving sample's pixel to just past the last one's, exclusive on
    // the right and bottom.
    rough.Inner = {Sampling.ClientX(g.C0), Sampling.ClientY(g.R0), Sampling.ClientX(g.C1) + 1,
                   Sampling.ClientY(g.R1) + 1};
    const TArea& all = Sampling.Area;
    // Outer starts one pixel inside the sample OuterMargin beyond the group, and falls back to the
    // area's own edge near it: with C0 = 5 the left edge is ClientX(3) + 1, with C0 = 1 it is
    // all.Left.
    rough.Outer = {
        g.C0 >= OuterMargin ? Sampling.ClientX(g.C0 - OuterMargin) + 1 : all.Left,
        g.R0 >= OuterMargin ? Sampling.ClientY(g.R0 - OuterMargin) + 1 : all.Top,
        g.C1 + OuterMargin < w ? Sampling.ClientX(g.C1 + OuterMargin) : all.Right,
        g.R1 + OuterMargin < h ? Sampling.ClientY(g.R1 + OuterMargin) : all.Bottom,
    };
    if (rough.Outer.Width() < MinPictureWidth || rough.Outer.Height() < MinPictureHeight) {
        return std::nullopt;
    }
    return rough;
}

std::array<TSampling, 4> EdgeSamplings(const TRoughPicture& Rough) {
    const TArea& in = Rough.Inner;
    const TArea& out = Rough.Outer;
    const std::int32_t s = Rough.Step;
    // Left, top, right, bottom: each spans from the outer bound to one line inside the inner
    // bound, with step 1 across the edge and the rough step along it.
    return {{
        {{out.Left, in.Top, in.Left + 1, in.Bottom}, 1, s},
        {{in.Left, out.Top, in.Right, in.Top + 1}, s, 1},
        {{in.Right - 1, in.Top, out.Right, in.Bottom}, 1, s},
        {{in.Left, in.Bottom - 1, in.Right, out.Bottom}, s, 1},
    }};
}

TPictureResult ExactPicture(const TRoughPicture& Rough, const std::vector<TEdgeLook>& Looks) {
    const std::array<TSampling, 4> edges = EdgeSamplings(Rough);
    // Left and right edges go by columns, top and bottom by rows; left and top
    // take the first moving line, right and bottom the last.
    std::array<std::int32_t, 4> at = {Rough.Inner.Left, Rough.Inner.Top, Rough.Inner.Right,
                                      Rough.Inner.Bottom};
    // Index e runs left, top, right, bottom; a side with no moving line keeps its Inner bound.
    for (std::size_t e = 0; e < 4; ++e) {
        const bool columns = e % 2 == 0;
        const bool first = e < 2;
        const std::vector<const TImage*> images = InTimeOrder(
            Looks, edges[e], [e](const TEdgeLook& L) -> const TImage& { return L.Images[e]; });
        if (const auto line = OutermostLine(MovingLines(images, columns), first)) {
            const std::int32_t client = columns ? edges[e].ClientX(*line) : edges[e].ClientY(*line);
            // Right and bottom become exclusive by adding one to the last moving line.
            at[e] = first ? client : client + 1;
        }
    }
    const TArea picture{at[0], at[1], at[2], at[3]};
    if (picture.Width() < MinPictureWidth || picture.Height() < MinPictureHeight) {
        // Too small a picture gives the default result.
        return {};
    }
    return {TPictureStatus::Found, picture};
}

TPictureSearch::TPictureSearch(std::int32_t ClientWidth, std::int32_t ClientHeight, int RoughLooks,
                               int EdgeLooks)
    : FRoughSampling(RoughSampling(ClientWidth, ClientHeight)), FRoughLooks(RoughLooks),
      FEdgeLooks(EdgeLooks) {}

std::vector<TSampling> TPictureSearch::NextRead() const {
    // Nothing further is read once the search has finished.
    if (FDone) {
        return {};
    }
    if (!FRough) {
        // One rough sampling until the rough picture is known, then the four edge samplings in
        // left, top, right, bottom order.
        return {FRoughSampling};
    }
    return {FEdges.begin(), FEdges.end()};
}

void TPictureSearch::Take(std::vector<TImage> Images, std::int64_t TimeMs) {
    // Images must match NextRead in count and order; calls after finishing or with the wrong count
    // are ignored.
    if (FDone || Images.size() != NextRead().size()) {
        return;
    }
    if (!FRough) {
        // In the rough stage only the single image is kept.
        FLooks.push_back({std::move(Images.front()), TimeMs});
        if (static_cast<int>(FLooks.size()) < FRoughLooks) {
            return;
        }
        // Once FRoughLooks looks are in, the rough picture is computed and the rough looks are
        // dropped.
        FRough = RoughPicture(FRoughSampling, FLooks);
        FLooks.clear();
        if (!FRough) {
            // No rough picture ends the search with the default result.
            Finish({});
            return;
        }
        FEdges = EdgeSamplings(*FRough);
        return;
    }
    TEdgeLook look;
    // The four images move into their edge slots in NextRead's order.
    std::move(Images.begin(), Images.end(), look.Images.begin());
    look.TimeMs = TimeMs;
    FEdgeLooksTaken.push_back(std::move(look));
    // After FEdgeLooks edge looks the exact picture ends the search.
    if (static_cast<int>(FEdgeLooksTaken.size()) >= FEdgeLooks) {
        Finish(ExactPicture(*FRough, FEdgeLooksTaken));
    }
}

void TPictureSearch::Finish(TPictureResult Result) {
    FDone = true;
    // Edge looks are cleared on finishing, since no later call reads them.
    FResult = Result;
    FEdgeLooksTaken.clear();
}

TPictureResult FindPicture(const std::vector<TTimedImage>& Frames) {
    // Fewer than two frames can show no change.
    if (Frames.size() < 2) {
        return {};
    }
    const TImage& first = Frames.front().Image;
    // Frames of another size than the first are left out.
    std::vector<const TTimedImage*> frames;
    for (const TTimedImage& frame : Frames) {
        const TImage& image = frame.Image;
        if (image.Width == first.Width && image.Height == first.Height &&
            image.Pixels.size() == static_cast<std::size_t>(std::max(0, image.Width)) *
                                       static_cast<std::size_t>(std::max(0, image.Height))) {
            frames.push_back(&frame);
        }
    }
    const int n = static_cast<int>(frames.size());
    // The size check may leave fewer than two frames even if more were given.
    if (n < 2) {
        return {};
    }
    // Both look counts equal the frame count, so the first pass feeds every frame to the rough
    // stage and the second pass reads the edge samplings from the same frames.
    TPictureSearch search(first.Width, first.Height, n, n);
    // Both looks are taken out of the same frames.
    for (int pass = 0; pass < 2 && !search.Done(); ++pass) {
        for (const TTimedImage* frame : frames) {
            std::vector<TImage> images;
            // NextRead changes after the rough stage, so the samplings are asked for afresh for
            // each frame.
            for (const TSampling& sampling : search.NextRead()) {
                images.push_back(SampleOf(frame->Image, sampling));
            }
            search.Take(std::move(images), frame->TimeMs);
        }
    }
    return search.Result();
}

} // namespace vel::fit
