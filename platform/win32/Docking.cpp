// Docking: the children aligned to an edge or the client area take their
// places in the parent's client rectangle, top and bottom first.
#include "platform/win32/Record.h"

#include <algorithm>

namespace vel {

namespace {

// Widths and heights that go negative once docked children overflow the client area are clamped to
// zero.
void PlaceChild(TControl* Child, int L, int T, int W, int H) {
    Child->SetBounds(L, T, std::max(W, 0), std::max(H, 0));
}

// Only visible children with the given alignment, in Children order, which stable_sort keeps for
// equal keys.
std::vector<TControl*> Docked(const TWindowRecord& Parent, TAlign Align) {
    std::vector<TControl*> list;
    for (TControl* c : Parent.Children) {
        if (c->Record()->Align == Align && c->Record()->Visible) {
            list.push_back(c);
        }
    }
    return list;
}

} // namespace

void AlignChildren(TWindowRecord& Parent) {
    const TRect client = Parent.Control->ClientRect();
    int left = client.Left;
    int top = client.Top;
    int right = client.Right;
    int bottom = client.Bottom;
    auto tops = Docked(Parent, TAlign::alTop);
    // Top-docked children stack downward by current Top, each across the full free width, and the
    // free top moves down by its height.
    std::stable_sort(tops.begin(), tops.end(),
                     [](TControl* a, TControl* b) { return a->Top() < b->Top(); });
    for (TControl* c : tops) {
        const int h = c->Height();
        PlaceChild(c, left, top, right - left, h);
        top += h;
    }
    auto bottoms = Docked(Parent, TAlign::alBottom);
    // Lowest bottom edge first: bottoms 300 and 280, each 20 high, in a client ending at 300 land
    // at tops 280 and 260.
    std::stable_sort(bottoms.begin(), bottoms.end(), [](TControl* a, TControl* b) {
        return a->Top() + a->Height() > b->Top() + b->Height();
    });
    for (TControl* c : bottoms) {
        const int h = c->Height();
        PlaceChild(c, left, bottom - h, right - left, h);
        bottom -= h;
    }
    // Left and right ones fill only the height left between the top and bottom stacks.
    auto lefts = Docked(Parent, TAlign::alLeft);
    std::stable_sort(lefts.begin(), lefts.end(),
                     [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
    for (TControl* c : lefts) {
        const int w = c->Width();
        PlaceChild(c, left, top, w, bottom - top);
        left += w;
    }
    auto rights = Docked(Parent, TAlign::alRight);
    std::stable_sort(rights.begin(), rights.end(), [](TControl* a, TControl* b) {
        return a->Left() + a->Width() > b->Left() + b->Width();
    });
    for (TControl* c : rights) {
        const int w = c->Width();
        PlaceChild(c, right - w, top, w, bottom - top);
        right -= w;
    }
    // Each client-aligned child gets the whole remaining rectangle, so several overlap.
    for (TControl* c : Docked(Parent, TAlign::alClient)) {
        PlaceChild(c, left, top, right - left, bottom - top);
    }
}

} // namespace vel
