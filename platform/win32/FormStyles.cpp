/*
 * Maps form border styles to window style bits, and handles the Enter, Tab and Escape keys for
 * forms. HandleDialogKey picks the form shown modally (the latest form in Application's list
 * marked InModal), or else the form owning the root window of the key's target. It then gathers
 * that form's visible buttons in TabOrder, and EnterKey or TabKey acts on them. Returning true
 * means the key was handled here.
 */
#include "platform/win32/FormStyles.h"

#include <algorithm>

namespace vel {

// bsSizeable, and any value not returned above, gets the full overlapped window style.
TWindowBorder WindowBorderFor(TFormBorderStyle Style) {
    switch (Style) {
    case TFormBorderStyle::bsNone:
        return {WS_POPUP, 0};
    case TFormBorderStyle::bsSingle:
        return {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0};
    case TFormBorderStyle::bsDialog:
        return {WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME};
    case TFormBorderStyle::bsToolWindow:
        return {WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW};
    case TFormBorderStyle::bsSizeToolWin:
        return {WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW};
    case TFormBorderStyle::bsSizeable:
        break;
    }
    return {WS_OVERLAPPEDWINDOW, 0};
}

namespace {

// Recurses depth first into every child, hidden ones too, so a visible button inside a hidden
// panel is still collected.
void CollectButtons(const TWindowRecord& R, std::vector<TWindowRecord*>& Out) {
    for (TControl* child : R.Children) {
        TWindowRecord* c = child->Record();
        if (c->Kind == TControlKind::Button && c->Visible) {
            Out.push_back(c);
        }
        CollectButtons(*c, Out);
    }
}

// The form's buttons in their Tab order.
std::vector<TWindowRecord*> ButtonsOf(const TWindowRecord& Form) {
    std::vector<TWindowRecord*> buttons;
    CollectButtons(Form, buttons);
    std::stable_sort(
        buttons.begin(), buttons.end(),
        [](const TWindowRecord* A, const TWindowRecord* B) { return A->TabOrder < B->TabOrder; });
    return buttons;
}

void Choose(TWindowRecord* Button) {
    auto* button = static_cast<TButton*>(Button->Control);
    Dispatch([button] { button->Click(); });
}

// The focused button is clicked first; only when focus is on none of them does the first one
// marked Default get clicked; false leaves the key unhandled.
bool EnterKey(const std::vector<TWindowRecord*>& Buttons, ::HWND Focus) {
    for (TWindowRecord* b : Buttons) {
        if (b->Wnd == Focus) {
            Choose(b);
            return true;
        }
    }
    for (TWindowRecord* b : Buttons) {
        if (b->Default) {
            Choose(b);
            return true;
        }
    }
    return false;
}

bool TabKey(const std::vector<TWindowRecord*>& Buttons, ::HWND Focus, bool Back) {
    std::vector<TWindowRecord*> stops;
    for (TWindowRecord* b : Buttons) {
        // The focused button counts as a stop even without TabStop, so its position can be found.
        if (b->TabStop || b->Wnd == Focus) {
            stops.push_back(b);
        }
    }
    if (stops.empty()) {
        return false;
    }
    auto it = std::find_if(stops.begin(), stops.end(),
                           [Focus](const TWindowRecord* B) { return B->Wnd == Focus; });
    // Focus outside the stops goes to the first stop; otherwise focus wraps, e.g. 3 stops with
    // focus at index 0 and Shift held gives (0+3-1)%3 = 2.
    std::size_t i = it == stops.end() ? 0 : static_cast<std::size_t>(it - stops.begin());
    if (it != stops.end()) {
        i = Back ? (i + stops.size() - 1) % stops.size() : (i + 1) % stops.size();
    }
    SetFocus(stops[i]->Wnd);
    return true;
}

// The form shown modally now, the latest if several are.
TWindowRecord* ModalForm() {
    const std::vector<TForm*>& forms = Application->Forms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        if ((*it)->Record()->InModal) {
            return (*it)->Record();
        }
    }
    return nullptr;
}

} // namespace

bool HandleDialogKey(const MSG& Msg) {
    if (Msg.message != WM_KEYDOWN ||
        (Msg.wParam != VK_RETURN && Msg.wParam != VK_TAB && Msg.wParam != VK_ESCAPE)) {
        return false;
    }
    if (Msg.wParam == VK_ESCAPE) {
        // Escape closes a form shown modally, as its close box does.
        TWindowRecord* modal = ModalForm();
        if (modal == nullptr) {
            return false;
        }
        auto* form = static_cast<TForm*>(modal->Control);
        // A result already set is kept.
        if (form->ModalResult == mrNone) {
            form->ModalResult = mrCancel;
        }
        return true;
    }
    // While a form is shown modally the keys are its own: the other forms
    // take no input, even where the window system left them the keyboard.
    TWindowRecord* form = ModalForm();
    if (form == nullptr) {
        form = RecordOf(GetAncestor(Msg.hwnd, GA_ROOT));
    }
    if (form == nullptr || !form->IsForm()) {
        return false;
    }
    const std::vector<TWindowRecord*> buttons = ButtonsOf(*form);
    if (Msg.wParam == VK_RETURN) {
        return EnterKey(buttons, GetFocus());
    }
    // GetKeyState's high bit is set while Shift is down, which makes the value negative.
    return TabKey(buttons, GetFocus(), ::GetKeyState(VK_SHIFT) < 0);
}

} // namespace vel
