// The window classes of the program and their window procedure: painting,
// the mouse, the cursor, and what the window system tells a form.
#include "layout/Layout.h"
#include "platform/Menus.h"
#include "platform/Screens.h"
#include "platform/win32/Paint.h"
#include "platform/win32/Record.h"

#include <windowsx.h>

namespace vel {

namespace {

// The program's own window classes keep the record in the window's extra
// bytes, which the window system reads without asking its server; a button of
// the system's class keeps it in a window property.
constexpr int RecordOffset = 0;
constexpr const wchar_t* RecordProperty = L"VelFrameRecord";
ATOM FormAtom = 0;
ATOM ControlAtom = 0;

TMouseButton ButtonOf(UINT Message) {
    switch (Message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return TMouseButton::mbRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return TMouseButton::mbMiddle;
    default:
        return TMouseButton::mbLeft;
    }
}

TShiftState ShiftOf(WPARAM W) {
    TShiftState s = 0;
    s |= (W & MK_SHIFT) != 0 ? TShiftState{ssShift} : TShiftState{0};
    s |= (W & MK_CONTROL) != 0 ? TShiftState{ssCtrl} : TShiftState{0};
    s |= ::GetKeyState(VK_MENU) < 0 ? TShiftState{ssAlt} : TShiftState{0};
    s |= (W & MK_LBUTTON) != 0 ? TShiftState{ssLeft} : TShiftState{0};
    s |= (W & MK_RBUTTON) != 0 ? TShiftState{ssRight} : TShiftState{0};
    s |= (W & MK_MBUTTON) != 0 ? TShiftState{ssMiddle} : TShiftState{0};
    return s;
}

// A press on one of the program's windows holds the pointer.
bool PointerHeld() {
    return RecordOf(GetCapture()) != nullptr;
}

// A leave notice tells nothing yet while a press holds the pointer (the
// pressed control keeps it until the release), nor while mouse input waits in
// the queue: the notice is posted, so it comes before that input, and the
// pointer's place now is ahead of the input still to be handled.
bool LeaveIsStale() {
    MSG pending;
    return PointerHeld() || PeekMessageW(&pending, nullptr, WM_MOUSEFIRST, WM_MOUSELAST,
                                         PM_NOREMOVE | PM_NOYIELD) != 0;
}

bool ButtonsDown(WPARAM W) {
    return (W & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0;
}

// The system cursor shown for a cursor id (its number among the system's cursors).
int SystemCursorOf(TCursor Cursor) {
    switch (Cursor) {
    case TCursor::crSizeNESW:
        return 32643; // IDC_SIZENESW
    case TCursor::crSizeNS:
    case TCursor::crVSplit:
        return 32645; // IDC_SIZENS
    case TCursor::crSizeNWSE:
        return 32642; // IDC_SIZENWSE
    case TCursor::crSizeWE:
    case TCursor::crHSplit:
        return 32644; // IDC_SIZEWE
    case TCursor::crSizeAll:
        return 32646; // IDC_SIZEALL
    default:
        return 32512; // IDC_ARROW
    }
}

// A press takes the pointer: the moves that follow come to the control
// wherever the pointer goes, until the last button is let go.
void MouseDown(TWindowRecord& R, UINT Message, WPARAM W, LPARAM L, bool Double) {
    if (!PointerHeld()) {
        PointerOnto(R);
    }
    SetCapture(R.Wnd);
    TControl* c = R.Control;
    if (Double && Message == WM_LBUTTONDBLCLK && c->OnDblClick) {
        Dispatch([c] { c->OnDblClick(c); });
    }
    if (c->OnMouseDown) {
        const TShiftState shift = ShiftOf(W) | (Double ? TShiftState{ssDouble} : TShiftState{0});
        Dispatch(
            [&] { c->OnMouseDown(c, ButtonOf(Message), shift, GET_X_LPARAM(L), GET_Y_LPARAM(L)); });
    }
}

void MouseUp(TWindowRecord& R, UINT Message, WPARAM W, LPARAM L) {
    TControl* c = R.Control;
    if (c->OnMouseUp) {
        Dispatch([&] {
            c->OnMouseUp(c, ButtonOf(Message), ShiftOf(W), GET_X_LPARAM(L), GET_Y_LPARAM(L));
        });
    }
    if (!ButtonsDown(W) && GetCapture() == R.Wnd) {
        ReleaseCapture();
        SyncPointerOfForms();
    }
}

void MouseMove(TWindowRecord& R, WPARAM W, LPARAM L) {
    if (!PointerHeld()) {
        PointerOnto(R);
    }
    TControl* c = R.Control;
    if (c->OnMouseMove) {
        Dispatch([&] { c->OnMouseMove(c, ShiftOf(W), GET_X_LPARAM(L), GET_Y_LPARAM(L)); });
    }
}

void ContextMenu(TWindowRecord& R, LPARAM L) {
    TPopupMenu* menu = R.PopupMenu;
    if (menu == nullptr) {
        return;
    }
    POINT p{GET_X_LPARAM(L), GET_Y_LPARAM(L)};
    if (p.x == -1 && p.y == -1) {
        GetCursorPos(&p); // from the keyboard
    }
    Dispatch([&] { menu->Popup(p.x, p.y); });
}

void Close(TWindowRecord& R) {
    auto* form = static_cast<TForm*>(R.Control);
    R.Visible = false;
    KeepNormalBounds(R);
    ShowWindow(R.Wnd, SW_HIDE);
    if (R.InModal) {
        if (form->ModalResult == mrNone) {
            form->ModalResult = mrCancel;
        }
    } else if (Application->MainForm() == form) {
        PostQuitMessage(0);
    }
}

// The form's window changed size or state.
void FormSized(TWindowRecord& R, WPARAM Kind) {
    const TWindowState state = Kind == SIZE_MAXIMIZED   ? TWindowState::wsMaximized
                               : Kind == SIZE_MINIMIZED ? TWindowState::wsMinimized
                                                        : TWindowState::wsNormal;
    if (IsWindowVisible(R.Wnd)) {
        R.WindowState = state;
        // However the window was maximised or minimised (by the program, its
        // caption's buttons or a key of the system), the place it goes back
        // to is kept for when it is saved.
        KeepNormalBounds(R);
    }
    if (Kind != SIZE_MINIMIZED) {
        AlignChildren(R);
    }
}

// A form's client area grows no larger than the virtual desktop, however the
// form is resized, its border around it: maximised with a border, its client
// area still reaches the edges of the work area. Resized by hand, the client
// area keeps room for the smallest hole with a band around it, as a loaded
// layout does (the system's own smallest size, a title bar as wide as its
// buttons, would be far larger).
void LimitTrackSize(const TWindowRecord& R, MINMAXINFO& Info) {
    RECT frame{};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(R.Wnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(R.Wnd, GWL_EXSTYLE)));
    const LONG frameWidth = frame.right - frame.left;
    const LONG frameHeight = frame.bottom - frame.top;
    const TRect desktop = VirtualDesktop();
    if (desktop.Width() > 0 && desktop.Height() > 0) {
        Info.ptMaxTrackSize = {desktop.Width() + frameWidth, desktop.Height() + frameHeight};
    }
    Info.ptMinTrackSize = {MinFrameClientSize + frameWidth, MinFrameClientSize + frameHeight};
}

void Command(LPARAM L, WPARAM W) {
    TWindowRecord* r = RecordOf(reinterpret_cast<::HWND>(L));
    if (r != nullptr && r->Kind == TControlKind::Button && HIWORD(W) == BN_CLICKED) {
        auto* button = static_cast<TButton*>(r->Control);
        Dispatch([button] { button->Click(); });
    }
}

LRESULT Handle(TWindowRecord& R, ::HWND Wnd, UINT Message, WPARAM W, LPARAM L) {
    switch (Message) {
    case WM_NCPAINT:
        if (!R.IsForm()) {
            return 0; // a control has no border or scroll bars to draw
        }
        break;
    case WM_ERASEBKGND:
        return 1; // painted whole in WM_PAINT
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Wnd, &ps);
        PaintControl(R, dc);
        EndPaint(Wnd, &ps);
        return 0;
    }
    case WM_SETCURSOR:
        if (LOWORD(L) == HTCLIENT && reinterpret_cast<::HWND>(W) == Wnd) {
            ::SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(SystemCursorOf(R.Cursor))));
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        MouseDown(R, Message, W, L, false);
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        MouseDown(R, Message, W, L, true);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        MouseUp(R, Message, W, L);
        break;
    case WM_MOUSEMOVE:
        MouseMove(R, W, L);
        break;
    case WM_MOUSELEAVE:
        if (TWindowRecord* form = FormRecordOf(R.Control); form != nullptr && !LeaveIsStale()) {
            SyncPointer(*form);
        }
        return 0;
    case WM_CONTEXTMENU:
        if (R.IsForm()) {
            ContextMenu(R, L);
            return 0;
        }
        break;
    case WM_COMMAND:
        Command(L, W);
        return 0;
    case WM_WINDOWPOSCHANGED:
        if (!R.IsForm()) {
            WindowPosChanged(R);
        }
        break;
    case WM_SIZE:
        if (R.IsForm()) {
            FormSized(R, W);
        }
        break;
    case WM_DISPLAYCHANGE:
        ForgetVirtualDesktop();
        break;
    case WM_GETMINMAXINFO:
        if (R.IsForm()) {
            LimitTrackSize(R, *reinterpret_cast<MINMAXINFO*>(L));
            return 0;
        }
        break;
    case WM_CLOSE:
        if (R.IsForm()) {
            Close(R);
            return 0;
        }
        break;
    case WM_ENDSESSION:
        // The user logs off or the system shuts down: the process may be
        // ended as soon as this returns, so what the forms save is written
        // now; then the program quits as it does otherwise.
        if (R.IsForm() && W != FALSE) {
            Application->EndSession();
            PostQuitMessage(0);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(Wnd, Message, W, L);
}

LRESULT CALLBACK ParkingProc(::HWND Wnd, UINT Message, WPARAM W, LPARAM L) {
    if (Message == WM_COMMAND) {
        Command(L, W);
        return 0;
    }
    return DefWindowProcW(Wnd, Message, W, L);
}

} // namespace

TWindowRecord* RecordOf(::HWND Wnd) {
    if (Wnd == nullptr) {
        return nullptr;
    }
    DWORD process = 0;
    if (GetWindowThreadProcessId(Wnd, &process) == 0 || process != GetCurrentProcessId()) {
        return nullptr; // another copy of the program has windows of the same classes
    }
    const auto atom = static_cast<ATOM>(GetClassLongPtrW(Wnd, GCW_ATOM));
    if (atom != 0 && (atom == FormAtom || atom == ControlAtom)) {
        return reinterpret_cast<TWindowRecord*>(GetWindowLongPtrW(Wnd, RecordOffset));
    }
    return static_cast<TWindowRecord*>(GetPropW(Wnd, RecordProperty));
}

void SetButtonRecord(::HWND Wnd, TWindowRecord* R) {
    if (R != nullptr) {
        SetPropW(Wnd, RecordProperty, R);
    } else {
        RemovePropW(Wnd, RecordProperty);
    }
}

HICON ProgramIcon(bool Small) {
    const int x = GetSystemMetrics(Small ? SM_CXSMICON : SM_CXICON);
    const int y = GetSystemMetrics(Small ? SM_CYSMICON : SM_CYICON);
    // Shared: the system keeps it for the life of the program.
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, x, y, LR_SHARED));
}

const wchar_t* FormClassName() {
    return L"VelFrameForm";
}
const wchar_t* ControlClassName() {
    return L"VelFrameControl";
}

void RegisterWindowClasses() {
    static const bool registered = [] {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.cbWndExtra = sizeof(LONG_PTR); // the record
        wc.lpfnWndProc = ControlWindowProc;
        wc.hInstance = instance;
        wc.hIcon = ProgramIcon(false);
        wc.hIconSm = ProgramIcon(true);
        wc.lpszClassName = FormClassName();
        FormAtom = RegisterClassExW(&wc);
        wc.hIcon = nullptr;
        wc.hIconSm = nullptr;
        wc.lpszClassName = ControlClassName();
        ControlAtom = RegisterClassExW(&wc);
        wc.style = 0;
        wc.cbWndExtra = 0;
        wc.lpfnWndProc = ParkingProc;
        wc.lpszClassName = L"VelFrameParking";
        RegisterClassExW(&wc);
        return true;
    }();
    (void)registered;
}

::HWND ParkingWindow() {
    static ::HWND parking = [] {
        RegisterWindowClasses();
        // A message-only window: never shown, it needs nothing of the display.
        return CreateWindowExW(0, L"VelFrameParking", L"", 0, 0, 0, 0, 0, VelWndMessage, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    }();
    return parking;
}

LRESULT CALLBACK ControlWindowProc(::HWND Wnd, UINT Message, WPARAM W, LPARAM L) {
    if (Message == WM_NCCREATE) {
        auto* r = static_cast<TWindowRecord*>(reinterpret_cast<CREATESTRUCTW*>(L)->lpCreateParams);
        r->Wnd = Wnd;
        SetWindowLongPtrW(Wnd, RecordOffset, reinterpret_cast<LONG_PTR>(r));
    }
    // Only windows of the program's own classes come here.
    auto* r = reinterpret_cast<TWindowRecord*>(GetWindowLongPtrW(Wnd, RecordOffset));
    if (Message == WM_NCDESTROY) {
        SetWindowLongPtrW(Wnd, RecordOffset, 0);
        if (r != nullptr) {
            r->Wnd = nullptr;
        }
        return DefWindowProcW(Wnd, Message, W, L);
    }
    if (r == nullptr || r->Control == nullptr) {
        return DefWindowProcW(Wnd, Message, W, L);
    }
    return Handle(*r, Wnd, Message, W, L);
}

} // namespace vel
