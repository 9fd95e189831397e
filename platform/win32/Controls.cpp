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

::HWND CreateControlWindow(TWindowRecord* R) {
    RegisterWindowClasses();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (R->Kind == TControlKind::Form) {
        // The window system chooses the first place; the program sets the size.
        return CreateWindowExW(0, FormClassName(), L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                               CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr, instance, R);
    }
    if (R->Kind == TControlKind::Button) {
        LoadCommonControls();
        ::HWND w =
            CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                            0, 0, 0, 0, ParkingWindow(), nullptr, instance, nullptr);
        SetButtonRecord(w, R);
        R->Wnd = w;
        return w;
    }
    return CreateWindowExW(0, ControlClassName(), L"",
                           WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                           ParkingWindow(), nullptr, instance, R);
}

// Whether the pointer is over the window now.
bool PointerOver(::HWND Wnd) {
    POINT p;
    return GetCursorPos(&p) && WindowFromPoint(p) == Wnd;
}

} // namespace

// ---- what the shared controls ask of the window system ----------------------------

void RepaintControl(const TWindowRecord& R) {
    R.Repaint();
}

void ApplyParent(TWindowRecord& R) {
    ::HWND parentWnd = R.Parent != nullptr ? R.Parent->Record()->Wnd : ParkingWindow();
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

void ApplyBounds(TWindowRecord& R) {
    SetWindowPos(R.Wnd, nullptr, R.Left, R.Top, R.Width, R.Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ApplyVisible(TWindowRecord& R) {
    ShowWindow(R.Wnd, R.Visible ? SW_SHOWNA : SW_HIDE);
}

void ApplyCursor(TWindowRecord& R) {
    // The window system asks for the cursor only when the pointer moves:
    // a pointer resting on the control gets the new one now.
    if (PointerOver(R.Wnd)) {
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
    d->Wnd = CreateControlWindow(d.get());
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
RECT OuterRect(const TWindowRecord& R) {
    RECT r{};
    GetWindowRect(R.Wnd, &r);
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
    const bool resized = now.Width() != R.Width || now.Height() != R.Height;
    R.Left = now.Left;
    R.Top = now.Top;
    R.Width = now.Width();
    R.Height = now.Height();
    if (resized) {
        AlignChildren(R);
        if (R.Control->OnResize) {
            Dispatch([&R] { R.Control->OnResize(R.Control); });
        }
    }
}

TPoint TControl::ClientToScreen(TPoint Point) const {
    POINT p{Point.X, Point.Y};
    ::ClientToScreen(d->Wnd, &p);
    return {p.x, p.y};
}

TPoint TControl::ScreenToClient(TPoint Point) const {
    POINT p{Point.X, Point.Y};
    ::ScreenToClient(d->Wnd, &p);
    return {p.x, p.y};
}

HWND TControl::Handle() const {
    return ToHandle(d->Wnd);
}

} // namespace vel
