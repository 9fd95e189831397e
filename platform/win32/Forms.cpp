// Forms as top-level windows: their bounds with the frame, border styles,
// always on top, window states, showing (modally too) and closing.
#include "platform/win32/FormStyles.h"
#include "platform/win32/Record.h"

#include <algorithm>
#include <optional>

namespace vel {

namespace {

// The styles the form's window has, or is to have when it is made.
TWindowBorder StylesOf(const TWindowRecord& R) {
    if (R.Wnd != nullptr) {
        return {static_cast<DWORD>(GetWindowLongW(R.Wnd, GWL_STYLE)),
                static_cast<DWORD>(GetWindowLongW(R.Wnd, GWL_EXSTYLE))};
    }
    TWindowBorder b = WindowBorderFor(R.BorderStyle);
    b.Style |= WS_CLIPCHILDREN;
    b.ExStyle |= R.AlphaBlend ? WS_EX_LAYERED : 0;
    return b;
}

// Moves and sizes the window; nothing when it is there already (a top-level
// window's move is costly even when nothing changes). A form without its
// window yet keeps the size and place for when the window is made.
void SetOuterRect(TWindowRecord& R, int L, int T, int W, int H, UINT Flags) {
    W = std::max(W, 0);
    H = std::max(H, 0);
    if (R.Wnd == nullptr) {
        if ((Flags & SWP_NOMOVE) == 0) {
            R.HasPendingPlace = true;
            R.PendingPlace = {L, T};
        }
        if ((Flags & SWP_NOSIZE) == 0) {
            R.PendingWidth = W;
            R.PendingHeight = H;
        }
        return;
    }
    RECT now{};
    if (GetWindowRect(R.Wnd, &now) != FALSE &&
        ((Flags & SWP_NOMOVE) != 0 || (now.left == L && now.top == T)) &&
        ((Flags & SWP_NOSIZE) != 0 || (now.right - now.left == W && now.bottom - now.top == H))) {
        return;
    }
    SetWindowPos(R.Wnd, nullptr, L, T, W, H, Flags | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT ClientArea(const TWindowRecord& R) {
    RECT r{};
    if (R.Wnd != nullptr) {
        GetClientRect(R.Wnd, &r);
        return r;
    }
    // What the window will have: its size less the frame its styles give it.
    const TWindowBorder b = StylesOf(R);
    AdjustWindowRectEx(&r, b.Style, FALSE, b.ExStyle);
    return {0, 0, std::max<LONG>(R.PendingWidth - (r.right - r.left), 0),
            std::max<LONG>(R.PendingHeight - (r.bottom - r.top), 0)};
}

// Gives the form a client area of the given size, its frame around it.
void SetClientSize(TWindowRecord& R, int W, int H) {
    RECT r{0, 0, std::max(W, 0), std::max(H, 0)};
    const TWindowBorder b = StylesOf(R);
    AdjustWindowRectEx(&r, b.Style, FALSE, b.ExStyle);
    SetOuterRect(R, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE);
}

// The client area in screen coordinates.
RECT ClientOnScreen(const TWindowRecord& R) {
    RECT r = ClientArea(R);
    MapWindowPoints(R.Wnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Rewrites the border of a window in place: it keeps its place, its state,
// its layering and its colour key. A normal window keeps its client area
// where it is, the new border around it; a maximised one fills the screen
// anew (without a border it covers the whole monitor).
void ApplyBorder(TWindowRecord& R) {
    const TWindowBorder b = WindowBorderFor(R.BorderStyle);
    const auto style = static_cast<DWORD>(GetWindowLongW(R.Wnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(R.Wnd, GWL_EXSTYLE));
    const DWORD newStyle = (style & ~BorderStyleMask) | b.Style;
    const DWORD newExStyle = (exStyle & ~BorderExStyleMask) | b.ExStyle;
    const auto setStyles = [&] {
        SetWindowLongW(R.Wnd, GWL_STYLE, static_cast<LONG>(newStyle));
        SetWindowLongW(R.Wnd, GWL_EXSTYLE, static_cast<LONG>(newExStyle));
    };
    RECT r = ClientOnScreen(R);
    if (IsIconic(R.Wnd) || (IsZoomed(R.Wnd) && IsWindowVisible(R.Wnd))) {
        setStyles();
        SetWindowPos(R.Wnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (IsZoomed(R.Wnd)) {
            ShowWindow(R.Wnd, SW_RESTORE);
            ShowWindow(R.Wnd, SW_MAXIMIZE);
        }
        return;
    }
    // The window takes its new rectangle before its new style, so that the
    // client area is where it was once the style is in. In the other order
    // Wine asks the window manager for the old rectangle as the style changes
    // (seen in its trace), then for the new one; an answer to the first that
    // comes after the second was asked for is taken for the window manager's
    // own, and the window can keep its old outer size (seen in the window
    // tests under openbox). This way every request carries one rectangle.
    // Docked controls are aligned again at the final size and no other
    // control follows the form's size, so the moment with the old border at
    // the new size moves nothing.
    AdjustWindowRectEx(&r, newStyle, FALSE, newExStyle);
    SetWindowPos(R.Wnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    setStyles();
    SetWindowPos(R.Wnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Also done when the form is shown and already in its place in the stacking
// order: Wine then sets the window's place on the X server anew, which puts a
// frame partly off the screen back where it was placed after a window manager
// moved it onto the screen as it was mapped.
void ApplyStayOnTop(TWindowRecord& R) {
    const bool top = R.FormStyle == TFormStyle::fsStayOnTop;
    SetWindowPos(R.Wnd, top ? VelWndTopMost : VelWndNoTopMost, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

int ShowCommandFor(TWindowState State) {
    switch (State) {
    case TWindowState::wsMaximized:
        return SW_SHOWMAXIMIZED;
    case TWindowState::wsMinimized:
        return SW_SHOWMINIMIZED;
    default:
        return SW_SHOWNORMAL;
    }
}

// Centres the form in the work area of the screen it is on.
void CentreOnScreen(TWindowRecord& R) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(R.Wnd, MONITOR_DEFAULTTOPRIMARY), &info);
    RECT w{};
    GetWindowRect(R.Wnd, &w);
    const RECT& a = info.rcWork;
    SetOuterRect(R, (a.left + a.right - (w.right - w.left)) / 2,
                 (a.top + a.bottom - (w.bottom - w.top)) / 2, 0, 0, SWP_NOSIZE);
}

void Focus(TControl* Control) {
    if (Control != nullptr && Control->Record()->Wnd != nullptr) {
        SetFocus(Control->Record()->Wnd);
    }
}

// Whether the window system gives a window's placement (the place a
// maximised or minimised window goes back to) in workspace coordinates, as
// Windows does, or in screen coordinates, as Wine 8 does. The two differ only
// on a screen whose work area does not start at its corner; there a hidden
// window of the program's own tells them apart, as a window in its normal
// state has its placement where the window is. Asked once the answer matters,
// and kept: it is the window system's, not the screens'.
bool PlacementInWorkspace() {
    static std::optional<bool> known;
    if (known) {
        return *known;
    }
    for (const TScreenAreas& screen : ScreenAreas()) {
        if (screen.Work.Left == screen.Monitor.Left && screen.Work.Top == screen.Monitor.Top) {
            continue;
        }
        RegisterWindowClasses();
        ::HWND probe = CreateWindowExW(0, L"VelFrameParking", L"", WS_OVERLAPPED,
                                       screen.Work.Left + 10, screen.Work.Top + 10, 100, 100,
                                       nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ::WINDOWPLACEMENT p{};
        p.length = sizeof p;
        RECT w{};
        if (probe != nullptr && GetWindowPlacement(probe, &p) && GetWindowRect(probe, &w)) {
            known = p.rcNormalPosition.left != w.left || p.rcNormalPosition.top != w.top;
        }
        if (probe != nullptr) {
            DestroyWindow(probe);
        }
        return known.value_or(true);
    }
    return true; // the same either way
}

// A tool window's placement is in screen coordinates; any other top-level
// window's as the window system keeps it.
bool PlacementOnWorkspace(const TWindowRecord& R) {
    return (GetWindowLongW(R.Wnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0 && PlacementInWorkspace();
}

// The placement's normal place in screen coordinates, and back.
TRect ScreenRectOf(const TWindowRecord& R, const RECT& Placed) {
    const TRect r{Placed.left, Placed.top, Placed.right, Placed.bottom};
    return PlacementOnWorkspace(R) ? WorkspaceToScreen(r, ScreenAreas()) : r;
}
RECT PlacementRectOf(const TWindowRecord& R, const TRect& Screen) {
    const TRect r = PlacementOnWorkspace(R) ? ScreenToWorkspace(Screen, ScreenAreas()) : Screen;
    return {r.Left, r.Top, r.Right, r.Bottom};
}

} // namespace

void KeepNormalBounds(TWindowRecord& R) {
    if (R.Wnd == nullptr || !IsWindowVisible(R.Wnd) || (!IsZoomed(R.Wnd) && !IsIconic(R.Wnd))) {
        return;
    }
    ::WINDOWPLACEMENT p{};
    p.length = sizeof p;
    if (::GetWindowPlacement(R.Wnd, &p)) {
        R.NormalBounds = ScreenRectOf(R, p.rcNormalPosition);
    }
}

// Made when first needed (shown, or its handle or bounds asked for), at the
// size and place it was given; without a place, where the window system
// chooses. So a form set up before it is shown is made once, as it is to be.
::HWND MakeFormWindow(TWindowRecord& R) {
    const TWindowBorder b = StylesOf(R);
    const int x = R.HasPendingPlace ? R.PendingPlace.X : CW_USEDEFAULT;
    const int y = R.HasPendingPlace ? R.PendingPlace.Y : CW_USEDEFAULT;
    CreateWindowExW(b.ExStyle, FormClassName(), Widen(R.Caption).c_str(), b.Style, x, y,
                    R.PendingWidth, R.PendingHeight, nullptr, nullptr, GetModuleHandleW(nullptr),
                    &R);
    if (R.Wnd != nullptr && R.AlphaBlend) {
        ::SetLayeredWindowAttributes(R.Wnd, 0, R.AlphaBlendValue, LWA_ALPHA);
    }
    return R.Wnd;
}

TForm::TForm(TComponent* AOwner) : TControl(AOwner, Kind::Form) {
    d->Visible = false;
}

void TForm::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                      std::int32_t AHeight) {
    SetOuterRect(*d, ALeft, ATop, AWidth, AHeight, 0);
}

TRect TForm::NormalBounds() const {
    EnsureWindow(*d);
    ::WINDOWPLACEMENT p{};
    p.length = sizeof p;
    if (d->WindowState == TWindowState::wsNormal || !::GetWindowPlacement(d->Wnd, &p)) {
        const std::int32_t left = Left();
        const std::int32_t top = Top();
        return {left, top, left + Width(), top + Height()};
    }
    if (!IsWindowVisible(d->Wnd)) {
        return d->NormalBounds;
    }
    return ScreenRectOf(*d, p.rcNormalPosition);
}

void TForm::SetNormalBounds(const TRect& Value) {
    if (d->WindowState == TWindowState::wsNormal || !IsWindowVisible(d->Wnd)) {
        // A form not on the screen yet is shown from here in whatever state it has.
        SetBounds(Value.Left, Value.Top, Value.Width(), Value.Height());
        d->NormalBounds = Value;
        return;
    }
    ::WINDOWPLACEMENT p{};
    p.length = sizeof p;
    ::GetWindowPlacement(d->Wnd, &p);
    p.rcNormalPosition = PlacementRectOf(*d, Value);
    ::SetWindowPlacement(d->Wnd, &p);
    d->NormalBounds = Value;
}

TRect TForm::ClientRect() const {
    const RECT r = ClientArea(*d);
    return {0, 0, r.right, r.bottom};
}
std::int32_t TForm::ClientWidth() const {
    return ClientArea(*d).right;
}
std::int32_t TForm::ClientHeight() const {
    return ClientArea(*d).bottom;
}
void TForm::SetClientWidth(std::int32_t Value) {
    SetClientSize(*d, Value, ClientHeight());
}
void TForm::SetClientHeight(std::int32_t Value) {
    SetClientSize(*d, ClientWidth(), Value);
}

void TForm::SetCaption(const std::string& Value) {
    d->Caption = Value;
    if (d->Wnd != nullptr) {
        SetWindowTextW(d->Wnd, Widen(Value).c_str());
    }
}

void TForm::SetVisible(bool Value) {
    if (Value == d->Visible && Value == (IsWindowVisible(d->Wnd) != FALSE)) {
        return;
    }
    if (!Value) {
        d->Visible = false;
        KeepNormalBounds(*d);
        ShowWindow(d->Wnd, SW_HIDE);
        return;
    }
    d->Visible = true;
    EnsureWindow(*d);
    if (OnShow) {
        OnShow(this);
    }
    if (d->Position == TPosition::poScreenCenter && !d->ShownOnce) {
        CentreOnScreen(*d);
    }
    if (!d->ShownOnce && d->BorderStyle != TFormBorderStyle::bsDialog) {
        // The window's own icons, which other programs ask it for (the task
        // switcher, the taskbar); a dialog box shows none in its caption.
        SendMessageW(d->Wnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ProgramIcon(false)));
        SendMessageW(d->Wnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ProgramIcon(true)));
    }
    d->ShownOnce = true;
    // The controls' windows are made now, where the form's handlers left
    // them, before the form is first painted.
    EnsureChildWindows(*d);
    const TWindowState state = d->WindowState;
    if (state != TWindowState::wsNormal) {
        // Restored, the form goes back to where it was placed.
        ::WINDOWPLACEMENT p{};
        p.length = sizeof p;
        ::GetWindowPlacement(d->Wnd, &p);
        const TRect& n = d->NormalBounds;
        if (n.Width() > 0 && n.Height() > 0) {
            p.rcNormalPosition = PlacementRectOf(*d, n);
        }
        p.showCmd = static_cast<UINT>(ShowCommandFor(state));
        ::SetWindowPlacement(d->Wnd, &p);
    } else {
        ShowWindow(d->Wnd, SW_SHOWNOACTIVATE);
    }
    d->WindowState = state;
    ApplyStayOnTop(*d);
    // The form is painted and put on the screen before it is activated: a
    // look at the queue lets the window system show what was painted (Wine
    // does so when the queue is empty). Activating it then brings the input
    // method up, which under Wine loads COM: the frame is seen whole first.
    UpdateWindow(d->Wnd);
    MSG pending;
    PeekMessageW(&pending, nullptr, 0, 0, PM_NOREMOVE);
    // The shown form takes the keyboard, so that its control with the focus has it.
    SetForegroundWindow(d->Wnd);
    Focus(d->ActiveControl);
}

void TForm::Close() {
    SendMessageW(EnsureWindow(*d), WM_CLOSE, 0, 0);
}

void RunModal(TForm& Form) {
    // The other forms take no input while the box is up, but stay on the screen.
    std::vector<::HWND> disabled;
    for (TForm* form : Application->Forms()) {
        ::HWND w = form->Record()->Wnd;
        if (form != &Form && IsWindowEnabled(w)) {
            EnableWindow(w, FALSE);
            disabled.push_back(w);
        }
    }
    Form.Show();
    MSG msg;
    while (Form.ModalResult == mrNone && IsWindowVisible(Form.Record()->Wnd)) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // A quit: the box ends, and the quit goes on to the loops around it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0) {
            break;
        }
        if (!HandleDialogKey(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    for (::HWND w : disabled) {
        EnableWindow(w, TRUE);
    }
}

void TForm::SetBorderStyle(TFormBorderStyle Value) {
    if (d->BorderStyle == Value) {
        return;
    }
    if (d->Wnd == nullptr) {
        // The client area keeps its size, the new border around it, as a
        // window's does.
        const RECT client = ClientArea(*d);
        d->BorderStyle = Value;
        SetClientSize(*d, client.right, client.bottom);
        return;
    }
    d->BorderStyle = Value;
    ApplyBorder(*d);
}
void TForm::SetFormStyle(TFormStyle Value) {
    if (d->FormStyle != Value) {
        d->FormStyle = Value;
        if (IsWindowVisible(d->Wnd)) {
            ApplyStayOnTop(*d);
        }
    }
}
void TForm::SetWindowState(TWindowState Value) {
    if (d->WindowState == Value) {
        return;
    }
    if (d->WindowState == TWindowState::wsNormal) {
        d->NormalBounds = NormalBounds();
    }
    d->WindowState = Value;
    if (IsWindowVisible(d->Wnd)) {
        ShowWindow(d->Wnd, Value == TWindowState::wsNormal ? SW_RESTORE : ShowCommandFor(Value));
    }
}
void TForm::SetAlphaBlend(bool Value) {
    // On, the window is layered with one opacity for all of it and no colour
    // key; off, it is no longer layered. Either way nothing is see-through.
    d->AlphaBlend = Value;
    if (d->Wnd == nullptr) {
        return; // made with it
    }
    const LONG ex = GetWindowLongW(d->Wnd, GWL_EXSTYLE);
    if (Value) {
        SetWindowLongW(d->Wnd, GWL_EXSTYLE, ex | WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(d->Wnd, 0, d->AlphaBlendValue, LWA_ALPHA);
    } else if ((ex & WS_EX_LAYERED) != 0) {
        SetWindowLongW(d->Wnd, GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
        RedrawWindow(d->Wnd, nullptr, nullptr,
                     RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}
void TForm::SetAlphaBlendValue(std::uint8_t Value) {
    d->AlphaBlendValue = Value;
    if (d->AlphaBlend && d->Wnd != nullptr) {
        ::SetLayeredWindowAttributes(d->Wnd, 0, Value, LWA_ALPHA);
    }
}
void TForm::SetActiveControl(TControl* Value) {
    d->ActiveControl = Value;
    if (IsWindowVisible(d->Wnd)) {
        Focus(Value);
    }
}

} // namespace vel
