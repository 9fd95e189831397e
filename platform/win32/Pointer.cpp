// Enter and leave notices of the controls, kept true to where the pointer is:
// the pointer is on one control at a time (with the controls it lies on), and
// going from one control to another leaves the first before entering the second.
#include "platform/win32/Record.h"

#include <algorithm>

namespace vel {

namespace {

void Enter(TWindowRecord& R) {
    if (R.PointerIn) {
        return;
    }
    R.PointerIn = true;
    if (R.Control->OnMouseEnter) {
        Dispatch([&] { R.Control->OnMouseEnter(R.Control); });
    }
}

void Leave(TWindowRecord& R) {
    if (!R.PointerIn) {
        return;
    }
    R.PointerIn = false;
    if (R.Control->OnMouseLeave) {
        Dispatch([&] { R.Control->OnMouseLeave(R.Control); });
    }
}

// The controls of a shown form under a point of the screen, the form first
// and the innermost last; none where the window system puts the point in
// another window (the form's see-through parts included).
std::vector<TWindowRecord*> ControlsAt(TWindowRecord& Form, POINT Screen) {
    std::vector<TWindowRecord*> chain;
    if (Form.Wnd == nullptr || !IsWindowVisible(Form.Wnd) || IsIconic(Form.Wnd)) {
        return chain;
    }
    ::HWND w = WindowFromPoint(Screen);
    if (w == nullptr || GetAncestor(w, GA_ROOT) != Form.Wnd) {
        return chain;
    }
    for (TWindowRecord* r = RecordOf(w); r != nullptr;
         r = r->Parent != nullptr ? r->Parent->Record() : nullptr) {
        chain.insert(chain.begin(), r);
        if (r == &Form) {
            break;
        }
    }
    return chain;
}

// The controls that hold the pointer by their notices, inner ones first.
void CollectPointerIn(TWindowRecord& R, std::vector<TWindowRecord*>& Out) {
    for (TControl* child : R.Children) {
        CollectPointerIn(*child->Record(), Out);
    }
    if (R.PointerIn) {
        Out.push_back(&R);
    }
}

void MoveOnto(TWindowRecord& Top, const std::vector<TWindowRecord*>& Chain) {
    std::vector<TWindowRecord*> holding;
    CollectPointerIn(Top, holding);
    for (TWindowRecord* r : holding) {
        if (std::find(Chain.begin(), Chain.end(), r) == Chain.end()) {
            Leave(*r);
        }
    }
    for (TWindowRecord* r : Chain) {
        Enter(*r);
    }
}

} // namespace

namespace {

// A control and the controls it lies on, the outermost first.
std::vector<TWindowRecord*> ChainOf(TWindowRecord& R) {
    std::vector<TWindowRecord*> chain;
    for (TWindowRecord* r = &R; r != nullptr;
         r = r->Parent != nullptr ? r->Parent->Record() : nullptr) {
        chain.insert(chain.begin(), r);
    }
    return chain;
}

void TrackLeave(const TWindowRecord& R) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, R.Wnd, 0};
    TrackMouseEvent(&track);
}

} // namespace

void PointerOnto(TWindowRecord& R) {
    if (TWindowRecord* form = FormRecordOf(R.Control)) {
        MoveOnto(*form, ChainOf(R));
        TrackLeave(R);
    }
}

void SyncPointer(TWindowRecord& Form) {
    POINT p{};
    GetCursorPos(&p);
    const std::vector<TWindowRecord*> chain = ControlsAt(Form, p);
    MoveOnto(Form, chain);
    // The window system tells the innermost control when the pointer leaves it.
    if (!chain.empty()) {
        TrackLeave(*chain.back());
    }
}

void SyncPointerOfForms() {
    for (TForm* form : Application->Forms()) {
        SyncPointer(*form->Record());
    }
}

} // namespace vel
