// Controls as real child windows: bounds, visibility, colour, caption, font,
// cursor and docking. A form's window is a top-level window (see Forms.cpp).
#include "platform/common/BackEnd.h"
#include "platform/win32/Record.h"
#include "platform/win32/SystemDll.h"

#include <commctrl.h>

#include <algorithm>

namespace vel {

TWindowRecord* FormRecordOf(const TControl* Control) {
    const TControl* c = Control;
    while (c != nullptr && !c->Record()->IsForm()) {
        c = c->Record()->Parent;
    }
    return c != nullptr ? c->Record() : nullptr;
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

void InheritFont(TWindowRecord& Child, const TWindowRecord& Parent) {
    Child.InheritingFont = true;
    Child.Font.Assign(Parent.Font);
    Child.InheritingFont = false;
}

// Whether the pointer is over the window now.
bool PointerOver(::HWND Wnd) {
    POINT p;
    return GetCursorPos(&p) && WindowFromPoint(p) == Wnd;
}

} // namespace

TControl::TControl(TComponent* AOwner) : TControl(AOwner, Kind::Panel) {}

TControl::TControl(TComponent* AOwner, Kind AKind)
    : TComponent(AOwner), d(std::make_unique<TWindowRecord>()) {
    d->Control = this;
    d->Kind = static_cast<TControlKind>(static_cast<int>(AKind));
    d->Wnd = CreateControlWindow(d.get());
    d->Font.OnChange = [r = d.get()] {
        if (!r->InheritingFont) {
            r->ParentFont = false;
        }
        for (TControl* child : r->Children) {
            if (child->Record()->ParentFont) {
                InheritFont(*child->Record(), *r);
            }
        }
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
    if (d->Parent != nullptr) {
        auto& list = d->Parent->Record()->Children;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    for (TControl* child : d->Children) {
        child->Record()->Parent = nullptr;
    }
    if (d->Wnd != nullptr) {
        if (d->Kind == TControlKind::Button) {
            SetButtonRecord(d->Wnd, nullptr);
        }
        ::HWND w = d->Wnd;
        d->Wnd = nullptr;
        DestroyWindow(w);
    }
}

TControl* TControl::Parent() const {
    return d->Parent;
}

void TControl::SetParent(TControl* AParent) {
    if (d->Parent == AParent) {
        return;
    }
    if (d->Parent != nullptr) {
        auto& list = d->Parent->Record()->Children;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    d->Parent = AParent;
    ::HWND parentWnd = AParent != nullptr ? AParent->Record()->Wnd : ParkingWindow();
    // A window given a new parent lies above its new siblings, so later
    // children lie above earlier ones, and it keeps its place in the parent's
    // client area; it is moved only if it is not where its bounds say.
    ::SetParent(d->Wnd, parentWnd);
    RECT now{};
    GetWindowRect(d->Wnd, &now);
    MapWindowPoints(nullptr, parentWnd, reinterpret_cast<POINT*>(&now), 2);
    if (now.left != d->Left || now.top != d->Top || now.right - now.left != d->Width ||
        now.bottom - now.top != d->Height) {
        SetWindowPos(d->Wnd, nullptr, d->Left, d->Top, d->Width, d->Height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(d->Wnd, d->Visible ? SW_SHOWNA : SW_HIDE);
    if (AParent != nullptr) {
        AParent->Record()->Children.push_back(this);
        if (d->ParentFont) {
            InheritFont(*d, *AParent->Record());
        }
        if (d->Align != TAlign::alNone) {
            AlignChildren(*AParent->Record());
        }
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
void TControl::SetLeft(std::int32_t Value) {
    SetBounds(Value, Top(), Width(), Height());
}
void TControl::SetTop(std::int32_t Value) {
    SetBounds(Left(), Value, Width(), Height());
}
void TControl::SetWidth(std::int32_t Value) {
    SetBounds(Left(), Top(), Value, Height());
}
void TControl::SetHeight(std::int32_t Value) {
    SetBounds(Left(), Top(), Width(), Value);
}

void TControl::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                         std::int32_t AHeight) {
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (ALeft == d->Left && ATop == d->Top && AWidth == d->Width && AHeight == d->Height) {
        return;
    }
    const bool resized = AWidth != d->Width || AHeight != d->Height;
    d->Left = ALeft;
    d->Top = ATop;
    d->Width = AWidth;
    d->Height = AHeight;
    SetWindowPos(d->Wnd, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    if (resized) {
        AlignChildren(*d);
        if (OnResize) {
            OnResize(this);
        }
    }
}

void AlignChildren(TWindowRecord& Parent) {
    DockChildren(*Parent.Control, Parent.Children);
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

TRect TControl::BoundsRect() const {
    return {d->Left, d->Top, d->Left + d->Width, d->Top + d->Height};
}

TRect TControl::ClientRect() const {
    return {0, 0, d->Width, d->Height};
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

bool TControl::Visible() const {
    return d->Visible;
}

void TControl::SetVisible(bool Value) {
    if (d->Visible == Value) {
        return;
    }
    d->Visible = Value;
    ShowWindow(d->Wnd, Value ? SW_SHOWNA : SW_HIDE);
    if (d->Parent != nullptr && d->Align != TAlign::alNone) {
        AlignChildren(*d->Parent->Record());
    }
}

TColor TControl::Color() const {
    return d->Color;
}

void TControl::SetColor(TColor Value) {
    if (d->Color != Value) {
        d->Color = Value;
        d->Repaint();
        // Labels and images show their parent's colour.
        for (TControl* child : d->Children) {
            if (child->Record()->Kind == TControlKind::Label ||
                child->Record()->Kind == TControlKind::Image) {
                child->Record()->Repaint();
            }
        }
    }
}

const std::string& TControl::Caption() const {
    return d->Caption;
}

void TControl::SetCaption(const std::string& Value) {
    if (d->Caption != Value) {
        d->Caption = Value;
        d->Repaint();
    }
}

TFont* TControl::Font() const {
    return &d->Font;
}
bool TControl::ParentFont() const {
    return d->ParentFont;
}

void TControl::SetParentFont(bool Value) {
    d->ParentFont = Value;
    if (Value && d->Parent != nullptr) {
        InheritFont(*d, *d->Parent->Record());
    }
}

TCursor TControl::Cursor() const {
    return d->Cursor;
}

void TControl::SetCursor(TCursor Value) {
    if (d->Cursor == Value) {
        return;
    }
    d->Cursor = Value;
    // The window system asks for the cursor only when the pointer moves:
    // a pointer resting on the control gets the new one now.
    if (PointerOver(d->Wnd)) {
        SendMessageW(d->Wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(d->Wnd),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    }
}

TAlign TControl::Align() const {
    return d->Align;
}

void TControl::SetAlign(TAlign Value) {
    if (d->Align != Value) {
        d->Align = Value;
        if (d->Parent != nullptr) {
            AlignChildren(*d->Parent->Record());
        }
    }
}

TBiDiMode TControl::BiDiMode() const {
    return d->BiDiMode;
}
// Right-to-left reading order changes a caption only under a right-to-left
// locale; the program's captions are Japanese, so the mode is kept as set.
void TControl::SetBiDiMode(TBiDiMode Value) {
    d->BiDiMode = Value;
}

HWND TControl::Handle() const {
    return ToHandle(d->Wnd);
}

TForm* TControl::ParentForm() const {
    TWindowRecord* form = FormRecordOf(this);
    return form != nullptr ? static_cast<TForm*>(form->Control) : nullptr;
}

TPanel::TPanel(TComponent* AOwner) : TControl(AOwner, Kind::Panel) {}

} // namespace vel
