// Controls as real child windows: bounds, visibility, colour, caption, font,
// cursor and docking. A form's window is a top-level window (see Forms.cpp).
#include "platform/common/BackEnd.h"
#include "platform/win32/Record.h"
#include "platform/win32/SystemDll.h"

#include <commctrl.h>

#include <algorithm>

namespace vel {

TRecordBase& Shared(TWindowRecord& R) {
    return R;
}
const TRecordBase& Shared(const TWindowRecord& R) {
    return R;
}

// A window that is not shown (a control still being made, or on a hidden
// form) is painted whole when it is shown.
void TWindowRecord::Repaint() const {
    if (Wnd != nullptr && IsWindowVisible(Wnd) != FALSE) {
        InvalidateRect(Wnd, nullptr, FALSE);
    }
}

namespace {

// The buttons take the look of the system's common controls, which are loaded
// with the first of them: the frame alone has none.
void LoadCommonControls() {
    static const bool loaded = [] {
        auto* const init = SystemFunction<decltype(::InitCommonControlsEx)>(L"comctl32.dll",
                                                                            "InitCommonControlsEx");
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        return init != nullptr && init(&controls) != FALSE;
    }();
    (void)loaded;
}

// A button's window is made with the control; a form's, panel's, label's or
// image's when first needed (see EnsureWindow).
::HWND CreateEagerWindow(TWindowRecord* R) {
    RegisterWindowClasses();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (R->Kind == TControlKind::Button) {
        LoadCommonControls();
        ::HWND w =
            CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                            0, 0, 0, 0, ParkingWindow(), nullptr, instance, nullptr);
        SetButtonRecord(w, R);
        R->Wnd = w;
        return w;
    }
    return nullptr;
}

bool HasWindow(const TControl* Control) {
    return Control != nullptr && Control->Record()->Wnd != nullptr;
}

// Makes the window of a control that has none, in its parent's window (or
// out of sight without a parent), already where its bounds say, shown or
// hidden as it is, with its caption. A new child window lies below its
// siblings; it is raised to its place among them (later children above
// earlier ones) only when an earlier sibling already has its window.
::HWND MakeWindow(TWindowRecord& R) {
    RegisterWindowClasses();
    if (R.IsForm()) {
        return MakeFormWindow(R);
    }
    ::HWND parentWnd = R.Parent != nullptr ? EnsureWindow(*R.Parent->Record()) : ParkingWindow();
    const DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (R.Visible ? WS_VISIBLE : 0);
    const std::wstring text = R.Kind == TControlKind::Label ? Widen(R.Caption) : std::wstring();
    CreateWindowExW(0, ControlClassName(), text.c_str(), style, R.Left, R.Top, R.Width, R.Height,
                    parentWnd, nullptr, GetModuleHandleW(nullptr), &R);
    if (R.Wnd == nullptr || R.Parent == nullptr) {
        return R.Wnd;
    }
    const std::vector<TControl*>& siblings = Shared(*R.Parent).Children;
    const auto self = std::find(siblings.begin(), siblings.end(), R.Control);
    if (std::none_of(siblings.begin(), self, HasWindow)) {
        return R.Wnd;
    }
    const auto above = std::find_if(self + 1, siblings.end(), HasWindow);
    SetWindowPos(R.Wnd, above != siblings.end() ? (*above)->Record()->Wnd : VelWndTop, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return R.Wnd;
}

// Whether the pointer is over the window now.
bool PointerOver(::HWND Wnd) {
    POINT p;
    return GetCursorPos(&p) && WindowFromPoint(p) == Wnd;
}

} // namespace

::HWND EnsureWindow(TWindowRecord& R) {
    return R.Wnd != nullptr ? R.Wnd : MakeWindow(R);
}

// Children are made last first, each below the ones made before it, so that
// later children lie above earlier ones without being moved.
void EnsureChildWindows(TWindowRecord& R) {
    for (auto c = R.Children.rbegin(); c != R.Children.rend(); ++c) {
        TWindowRecord& child = *(*c)->Record();
        EnsureWindow(child);
        EnsureChildWindows(child);
    }
}

// ---- what the shared controls ask of the window system ----------------------------

void RepaintControl(const TWindowRecord& R) {
    R.Repaint();
}

void ApplyParent(TWindowRecord& R) {
    if (R.Wnd == nullptr) {
        // Made now when its form is on the screen (even into a hidden panel,
        // which may be shown later); otherwise when its form is shown, or its
        // handle is asked for.
        const TWindowRecord* form = R.Parent != nullptr ? FormRecordOf(R.Control) : nullptr;
        if (form != nullptr && form->Wnd != nullptr && IsWindowVisible(form->Wnd) != FALSE) {
            MakeWindow(R);
            EnsureChildWindows(R);
        }
        return;
    }
    ::HWND parentWnd = R.Parent != nullptr ? EnsureWindow(*R.Parent->Record()) : ParkingWindow();
    // A window given a new parent lies above its new siblings, so later
    // children lie above earlier ones, and it keeps its place in the parent's
    // client area; it is moved only if it is not where its bounds say.
    ::SetParent(R.Wnd, parentWnd);
    RECT now{};
    GetWindowRect(R.Wnd, &now);
    MapWindowPoints(nullptr, parentWnd, reinterpret_cast<POINT*>(&now), 2);
    if (now.left != R.Left || now.top != R.Top || now.right - now.left != R.Width ||
        now.bottom - now.top != R.Height) {
        SetWindowPos(R.Wnd, nullptr, R.Left, R.Top, R.Width, R.Height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(R.Wnd, R.Visible ? SW_SHOWNA : SW_HIDE);
}

// The window system keeps a child window where its parent's is.
void ParentChanged(TWindowRecord& /*R*/) {}

// A control without its window yet gets it where the record says.
void ApplyBounds(TWindowRecord& R) {
    if (R.Wnd == nullptr) {
        return;
    }
    SetWindowPos(R.Wnd, nullptr, R.Left, R.Top, R.Width, R.Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ApplyVisible(TWindowRecord& R) {
    if (R.Wnd == nullptr) {
        return;
    }
    ShowWindow(R.Wnd, R.Visible ? SW_SHOWNA : SW_HIDE);
}

void ApplyCursor(TWindowRecord& R) {
    // The window system asks for the cursor only when the pointer moves:
    // a pointer resting on the control gets the new one now.
    if (R.Wnd != nullptr && PointerOver(R.Wnd)) {
        SendMessageW(R.Wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(R.Wnd),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    }
}

// The colour key is the window system's own: it follows the windows.
void LookChanged(TWindowRecord& /*R*/) {}

void ColorChanged(TWindowRecord& R) {
    // Labels and images show their parent's colour.
    for (TControl* child : R.Children) {
        if (child->Record()->Kind == TControlKind::Label ||
            child->Record()->Kind == TControlKind::Image) {
            child->Record()->Repaint();
        }
    }
}

// ---- TControl ---------------------------------------------------------------

TControl::TControl(TComponent* AOwner, Kind AKind)
    : TComponent(AOwner), d(std::make_unique<TWindowRecord>()) {
    d->Control = this;
    d->Kind = static_cast<TControlKind>(static_cast<int>(AKind));
    d->Wnd = CreateEagerWindow(d.get());
    d->Font.OnChange = [r = d.get()] {
        FontChanged(*r);
        if (r->Kind == TControlKind::Button && r->Wnd != nullptr) {
            SendMessageW(r->Wnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(r->Font)), TRUE);
        }
        r->Repaint();
    };
    if (d->Kind == TControlKind::Button) {
        SendMessageW(d->Wnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(d->Font)), FALSE);
    }
}

TControl::~TControl() {
    Unlink(*d);
    if (d->Wnd != nullptr) {
        if (d->Kind == TControlKind::Button) {
            SetButtonRecord(d->Wnd, nullptr);
        }
        ::HWND w = d->Wnd;
        d->Wnd = nullptr;
        DestroyWindow(w);
    }
}

namespace {

// A form's bounds are those of its whole window, frame included.
RECT OuterRect(TWindowRecord& R) {
    RECT r{};
    GetWindowRect(EnsureWindow(R), &r);
    return r;
}

} // namespace

std::int32_t TControl::Left() const {
    return d->IsForm() ? OuterRect(*d).left : d->Left;
}
std::int32_t TControl::Top() const {
    return d->IsForm() ? OuterRect(*d).top : d->Top;
}
std::int32_t TControl::Width() const {
    if (!d->IsForm()) {
        return d->Width;
    }
    const RECT r = OuterRect(*d);
    return r.right - r.left;
}
std::int32_t TControl::Height() const {
    if (!d->IsForm()) {
        return d->Height;
    }
    const RECT r = OuterRect(*d);
    return r.bottom - r.top;
}

void WindowPosChanged(TWindowRecord& R) {
    RECT r;
    GetWindowRect(R.Wnd, &r);
    MapWindowPoints(nullptr, GetParent(R.Wnd), reinterpret_cast<POINT*>(&r), 2);
    const TRect now{r.left, r.top, r.right, r.bottom};
    if (now == R.Control->BoundsRect()) {
        return;
    }
    TakeBounds(R, now.Left, now.Top, now.Width(), now.Height(), TBoundsFrom::Window);
}

TPoint TControl::ClientToScreen(TPoint Point) const {
    POINT p{Point.X, Point.Y};
    ::ClientToScreen(EnsureWindow(*d), &p);
    return {p.x, p.y};
}

TPoint TControl::ScreenToClient(TPoint Point) const {
    POINT p{Point.X, Point.Y};
    ::ScreenToClient(EnsureWindow(*d), &p);
    return {p.x, p.y};
}

HWND TControl::Handle() const {
    return ToHandle(EnsureWindow(*d));
}

} // namespace vel
