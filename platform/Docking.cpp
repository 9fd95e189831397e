/*
 * Lays out docked children by shrinking a free rectangle that starts as the client area. Each
 * edge's visible children are ordered by their distance from that edge and stacked inward while
 * that side of the rectangle moves in. The top and bottom edges go first, so left and right
 * children get only the height left between them. Client-aligned children take whatever remains.
 */
#include "platform/Docking.h"

#include <algorithm>
#include <functional>

namespace vel {

namespace {

std::vector<std::size_t> Docked(const std::vector<TDockSlot>& Children, TAlign Align) {
    std::vector<std::size_t> list;
    for (std::size_t i = 0; i < Children.size(); ++i) {
        if (Children[i].Align == Align && Children[i].Visible) {
            list.push_back(i);
        }
    }
    return list;
}

// The docked children of one alignment, in the order of a key of their bounds.
std::vector<std::size_t>
DockedBy(const std::vector<TDockSlot>& Children, TAlign Align,
         const std::function<bool(const TDockSlot&, const TDockSlot&)>& Before) {
    std::vector<std::size_t> list = Docked(Children, Align);
    // stable_sort keeps children with equal keys in index order, so ties keep the same order from
    // one layout to the next.
    std::stable_sort(list.begin(), list.end(), [&](std::size_t a, std::size_t b) {
        return Before(Children[a], Children[b]);
    });
    return list;
}

TDockPlace Place(std::size_t Index, std::int32_t L, std::int32_t T, std::int32_t W,
                 std::int32_t H) {
    // Only sizes are clamped at 0; positions are not, so when the edges overfill, a child can be
    // placed outside the client rectangle.
    return {Index, L, T, std::max(W, 0), std::max(H, 0)};
}

} // namespace

std::vector<TDockPlace> DockPlaces(const TRect& Client, const std::vector<TDockSlot>& Children) {
    std::int32_t left = Client.Left;
    std::int32_t top = Client.Top;
    std::int32_t right = Client.Right;
    std::int32_t bottom = Client.Bottom;
    std::vector<TDockPlace> places;
    const auto byTop = [](const TDockSlot& a, const TDockSlot& b) { return a.Top < b.Top; };
    for (std::size_t i : DockedBy(Children, TAlign::alTop, byTop)) {
        const std::int32_t h = Children[i].Height;
        places.push_back(Place(i, left, top, right - left, h));
        top += h;
    }
    const auto byBottom = [](const TDockSlot& a, const TDockSlot& b) {
        // Bottom children are ordered by their bottom edge, lowest first, so the lowest one stays
        // nearest the edge.
        return a.Top + a.Height > b.Top + b.Height;
    };
    for (std::size_t i : DockedBy(Children, TAlign::alBottom, byBottom)) {
        const std::int32_t h = Children[i].Height;
        places.push_back(Place(i, left, bottom - h, right - left, h));
        bottom -= h;
    }
    const auto byLeft = [](const TDockSlot& a, const TDockSlot& b) { return a.Left < b.Left; };
    for (std::size_t i : DockedBy(Children, TAlign::alLeft, byLeft)) {
        const std::int32_t w = Children[i].Width;
        // In a client area 100 high, a top child 20 high and a bottom child 10 high leave left
        // children at top 20 with height 70.
        places.push_back(Place(i, left, top, w, bottom - top));
        left += w;
    }
    const auto byRight = [](const TDockSlot& a, const TDockSlot& b) {
        return a.Left + a.Width > b.Left + b.Width;
    };
    for (std::size_t i : DockedBy(Children, TAlign::alRight, byRight)) {
        const std::int32_t w = Children[i].Width;
        places.push_back(Place(i, right - w, top, w, bottom - top));
        right -= w;
    }
    // Client children are not sorted, and each of several gets the same remaining rectangle.
    for (std::size_t i : Docked(Children, TAlign::alClient)) {
        places.push_back(Place(i, left, top, right - left, bottom - top));
    }
    return places;
}

} // namespace vel
