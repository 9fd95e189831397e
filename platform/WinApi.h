// The window-system operations the program calls, by their familiar names,
// implemented by each back end (Qt on Linux, the Win32 API on Windows). Only
// what the program uses is here.
#pragma once

#include "platform/Controls.h"
#include "platform/WinTypes.h"

#include <cstdint>

namespace vel {

struct TModuleRecord;
// A loaded module of the program's own table.
using HMODULE = TModuleRecord*;
// An exported operation; cast to its real type before calling.
using FARPROC = void (*)();

// Loads a module by name (compared without regard to ASCII case); empty when unknown.
HMODULE LoadLibraryA(const char* LibFileName);
// The named operation of a loaded module; empty for an empty handle or an unknown name.
FARPROC GetProcAddress(HMODULE Module, const char* ProcName);
// Releases one load of the module.
BOOL FreeLibrary(HMODULE Module);

// These constants have the values Windows gives them; beside <windows.h>,
// which makes them macros, its macros serve.
#ifndef GWL_EXSTYLE
inline constexpr int GWL_EXSTYLE = -20;
#endif
#ifndef WS_EX_LAYERED
inline constexpr LONG WS_EX_LAYERED = 0x80000;
#endif

LONG GetWindowLongA(HWND Wnd, int Index);
LONG SetWindowLongA(HWND Wnd, int Index, LONG NewLong);

#ifndef LWA_COLORKEY
inline constexpr DWORD LWA_COLORKEY = 1;
#endif
#ifndef LWA_ALPHA
inline constexpr DWORD LWA_ALPHA = 2;
#endif

// Every pixel of a layered window painted exactly in the key colour becomes
// see-through and passes pointer input to the window beneath.
BOOL SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, BYTE Alpha, DWORD Flags);
// Operations exported by the system's modules use its calling convention,
// which differs from the language's own on 32-bit Windows.
#if defined(_WIN32) && !defined(_WIN64)
#define VELFRAME_WINAPI __attribute__((stdcall))
#else
#define VELFRAME_WINAPI
#endif
using TSetLayeredWindowAttributes = BOOL(VELFRAME_WINAPI*)(HWND, COLORREF, BYTE, DWORD);

#ifndef VK_LBUTTON
inline constexpr int VK_LBUTTON = 0x01;
#endif
#ifndef VK_RBUTTON
inline constexpr int VK_RBUTTON = 0x02;
#endif
#ifndef VK_MBUTTON
inline constexpr int VK_MBUTTON = 0x04;
#endif

// The state of a mouse button as of the input event being handled: negative
// while the button is down. Other keys report 0.
SHORT GetKeyState(int VirtKey);

struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    TPoint ptMinPosition;
    TPoint ptMaxPosition;
    // The window's bounds in its parent's client coordinates, Right and Bottom exclusive.
    TRect rcNormalPosition;
};
static_assert(sizeof(WINDOWPLACEMENT) == 44, "WINDOWPLACEMENT is 44 bytes");

// Reads the placement of a control's window; length must be sizeof(WINDOWPLACEMENT).
BOOL GetWindowPlacement(HWND Wnd, WINDOWPLACEMENT* Placement);
// Moves and resizes a control's window in one step to rcNormalPosition and
// shows or hides it by showCmd; its children are laid out again and, when
// its size changed, its OnResize follows. Length must be sizeof(WINDOWPLACEMENT).
BOOL SetWindowPlacement(HWND Wnd, const WINDOWPLACEMENT* Placement);

} // namespace vel
