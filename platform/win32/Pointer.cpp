// Where the pointer is, as the window system tells it: the controls under it,
// and the notice it gives when the pointer leaves a control.
#include "platform/win32/Record.h"

namespace vel {

namespace {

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
    // Not while a modal box has the form disabled: Wine then posts the leave
    // notice again at once, the point still over the control, and each notice
    // that tracked again posted the next, without end; posted messages come
    // before input, so the box never got its keys. The box's end looks at
    // the pointer again.
    if (!chain.empty() && IsWindowEnabled(Form.Wnd)) {
        TrackLeave(*chain.back());
    }
}

void SyncPointerOfForms() {
    for (TForm* form : Application->Forms()) {
        SyncPointer(*form->Record());
    }
}

} // namespace vel
