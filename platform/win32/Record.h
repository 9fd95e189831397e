// Internal to the Win32 back end: the record behind every control, and what
// the back end's files share. A control's handle is its real window handle.
#pragma once

// The platform headers come before <windows.h>, whose macros would otherwise
// rewrite some of their names.
#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Workspace.h"
#include "platform/common/BackEnd.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/win32/Utf.h"

#include <string>
#include <vector>

// The special places in the stacking order, named outside the namespace so
// that their macros name the real window handle type.
inline const HWND VelWndTop = HWND_TOP;
inline const HWND VelWndTopMost = HWND_TOPMOST;
inline const HWND VelWndMessage = HWND_MESSAGE;
inline const HWND VelWndNoTopMost = HWND_NOTOPMOST;

namespace vel {

// A control's record: what every back end keeps (TRecordBase), and its real
// window. The window's own place is the truth; the bounds follow it.
struct TWindowRecord : TRecordBase {
    ::HWND Wnd = nullptr;
    bool ShownOnce = false;
    // A form whose window is not made yet: the size its window is to have
    // (0 by 0: the smallest the window system allows) and, once it has been
    // given one, its place.
    std::int32_t PendingWidth = 0;
    std::int32_t PendingHeight = 0;
    bool HasPendingPlace = false;
    TPoint PendingPlace;

    void Repaint() const;
};

// The record of a window of this program, or null for any other window.
TWindowRecord* RecordOf(::HWND Wnd);
// The displays changed: the virtual desktop is measured anew when next asked for.
void ForgetVirtualDesktop();
// Each monitor and its work area, the primary one first.
std::vector<TScreenAreas> ScreenAreas();
// A button (a window of the system's class) and its record; nullptr takes it away.
void SetButtonRecord(::HWND Wnd, TWindowRecord* R);
// The real window behind a handle of the interface, and back.
inline ::HWND ToWnd(HWND Handle) {
    return reinterpret_cast<::HWND>(Handle);
}
inline HWND ToHandle(::HWND Wnd) {
    return reinterpret_cast<HWND>(Wnd);
}

// The control's window, made now if it has none yet: a panel's, label's or
// image's window is made only when it is needed (see Controls.cpp).
::HWND EnsureWindow(TWindowRecord& R);
// Makes the windows that the control's children and theirs do not have yet.
void EnsureChildWindows(TWindowRecord& R);
// A form's window, maximised or minimised on the screen, keeps in the record
// the place it goes back to when restored (in screen coordinates): what is
// saved of it once the window is hidden.
void KeepNormalBounds(TWindowRecord& R);
// Makes a form's window, with the caption, border, size and place it was given.
::HWND MakeFormWindow(TWindowRecord& R);

// The program's icon (icon 1 of its file) at the system's size of a big or a small icon.
HICON ProgramIcon(bool Small);
// The window classes of the program and the window that holds controls with no parent yet.
void RegisterWindowClasses();
const wchar_t* FormClassName();
const wchar_t* ControlClassName();
::HWND ParkingWindow();

// The window procedure shared by forms and controls.
LRESULT CALLBACK ControlWindowProc(::HWND Wnd, UINT Message, WPARAM W, LPARAM L);

// A colour value as a GDI colour, system colours resolved.
COLORREF ToColorRef(TColor Color);
// The GDI font of a font of the form library; kept for the life of the program.
HFONT FontHandle(const TFont& Font);

// Takes the record's bounds from its window after the window system moved or
// sized it; lays out the children and runs OnResize when the size changed.
void WindowPosChanged(TWindowRecord& R);

// A mouse message came to a control: the pointer was over it then, whatever
// it is over now. It and the controls it lies on hold the pointer, every
// other control of its form leaves first.
void PointerOnto(TWindowRecord& R);
// Brings the enter and leave notices of a form's controls up to date with
// where the pointer is now.
void SyncPointer(TWindowRecord& Form);

// The window that owns modal boxes and menus: the active form, else the main form.
::HWND OwnerWindow();

} // namespace vel
