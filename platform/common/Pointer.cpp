// Enter and leave notices of the controls, kept true to where the pointer is:
// the pointer is on one control at a time (with the controls it lies on), and
// going from one control to another leaves the first before entering the second.
#include "platform/common/BackEnd.h"

#include <algorithm>

namespace vel {

namespace {

void Enter(TRecordBase& R) {
    if (R.PointerIn) {
        return;
    }
    R.PointerIn = true;
    if (R.Control->OnMouseEnter) {
        Dispatch([&] { R.Control->OnMouseEnter(R.Control); });
    }
}

void Leave(TRecordBase& R) {
    if (!R.PointerIn) {
        return;
    }
    R.PointerIn = false;
    if (R.Control->OnMouseLeave) {
        Dispatch([&] { R.Control->OnMouseLeave(R.Control); });
    }
}

} // namespace

std::vector<TWindowRecord*> ChainOf(TWindowRecord& R) {
    std::vector<TWindowRecord*> chain;
    for (TWindowRecord* r = &R; r != nullptr;
         r = Shared(*r).Parent != nullptr ? Shared(*r).Parent->Record() : nullptr) {
        chain.insert(chain.begin(), r);
    }
    return chain;
}

void CollectPointerIn(TWindowRecord& R, std::vector<TWindowRecord*>& Out) {
    for (TControl* child : Shared(R).Children) {
        CollectPointerIn(*child->Record(), Out);
    }
    if (Shared(R).PointerIn) {
        Out.push_back(&R);
    }
}

void MoveOnto(TWindowRecord& Top, const std::vector<TWindowRecord*>& Chain) {
    std::vector<TWindowRecord*> holding;
    CollectPointerIn(Top, holding);
    for (TWindowRecord* r : holding) {
        if (std::find(Chain.begin(), Chain.end(), r) == Chain.end()) {
            Leave(Shared(*r));
        }
    }
    for (TWindowRecord* r : Chain) {
        Enter(Shared(*r));
    }
}

void LeaveAll(TWindowRecord& R) {
    std::vector<TWindowRecord*> holding;
    CollectPointerIn(R, holding);
    for (TWindowRecord* r : holding) {
        Leave(Shared(*r));
    }
}

} // namespace vel
