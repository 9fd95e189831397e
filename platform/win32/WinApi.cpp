// The window-system operations of the interface, forwarded to the real ones:
// a handle of the interface is the real window or module handle. The test
// hooks can make a module or one of its exports look missing.
#include "platform/WinApi.h"
#include "platform/AsciiCase.h"
#include "platform/TestHooks.h"
#include "platform/win32/Record.h"

#include <algorithm>
#include <map>
#include <set>

namespace vel {

namespace {

// Module names are lowered in ASCII only, so "KERNEL32.DLL" and "kernel32.dll" share one entry in
// each set and count.
std::string Lower(std::string S) {
    std::transform(S.begin(), S.end(), S.begin(), [](char c) { return AsciiLower(c); });
    return S;
}

// What the tests have made unavailable, and the loads and releases counted by module name.
struct TModuleHooks {
    // These are lowered module names that LoadLibraryA refuses, as if the file were missing.
    std::set<std::string> Unloadable;
    // Each entry pairs a lowered module name with an export name. The export name is kept as
    // given, so the match on it is case-sensitive.
    std::set<std::pair<std::string, std::string>> HiddenExports;
    std::map<std::string, int> Loads;
    std::map<std::string, int> Frees;
    // Records the name each loaded handle was asked for by. GetProcAddress and FreeLibrary need
    // it, since they receive only the handle.
    std::map<::HMODULE, std::string> Names;
};

// There is one set of hooks for the whole program, made on first use.
TModuleHooks& Hooks() {
    static TModuleHooks hooks;
    return hooks;
}

::HMODULE ToModule(HMODULE Module) {
    return reinterpret_cast<::HMODULE>(Module);
}

// A module that was not loaded through LoadLibraryA here has no name, so no hidden export and no
// free count applies to it.
std::string NameOf(::HMODULE Module) {
    const auto it = Hooks().Names.find(Module);
    return it != Hooks().Names.end() ? it->second : std::string();
}

} // namespace

// ---- modules ----------------------------------------------------------------

HMODULE LoadLibraryA(const char* LibFileName) {
    if (LibFileName == nullptr) {
        return nullptr;
    }
    const std::string name = Lower(LibFileName);
    // A refused module is neither loaded nor counted.
    if (Hooks().Unloadable.count(name) != 0) {
        return nullptr;
    }
    ::HMODULE module = ::LoadLibraryA(LibFileName);
    if (module != nullptr) {
        // Only a load that succeeds is counted and named. Loading the same module twice counts 2.
        ++Hooks().Loads[name];
        Hooks().Names[module] = name;
    }
    return reinterpret_cast<HMODULE>(module);
}

FARPROC GetProcAddress(HMODULE Module, const char* ProcName) {
    if (Module == nullptr || ProcName == nullptr) {
        return nullptr;
    }
    // The export is hidden only for the module name it was registered under.
    if (Hooks().HiddenExports.count({NameOf(ToModule(Module)), ProcName}) != 0) {
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(::GetProcAddress(ToModule(Module), ProcName));
}

BOOL FreeLibrary(HMODULE Module) {
    if (Module == nullptr) {
        return 0;
    }
    // The name is looked up before the module is released, and a free is counted only when it
    // succeeds for a named module.
    const std::string name = NameOf(ToModule(Module));
    const BOOL freed = ::FreeLibrary(ToModule(Module)) ? 1 : 0;
    if (freed != 0 && !name.empty()) {
        ++Hooks().Frees[name];
    }
    return freed;
}

void testhooks::SetModuleLoadable(const std::string& Module, bool Loadable) {
    if (Loadable) {
        Hooks().Unloadable.erase(Lower(Module));
    } else {
        Hooks().Unloadable.insert(Lower(Module));
    }
}

void testhooks::SetExportAvailable(const std::string& Module, const std::string& Proc,
                                   bool Available) {
    if (Available) {
        Hooks().HiddenExports.erase({Lower(Module), Proc});
    } else {
        Hooks().HiddenExports.insert({Lower(Module), Proc});
    }
}

// operator[] adds an entry of 0 for a module that was never loaded, so the answer is 0 and not an
// error.
int testhooks::ModuleLoadCount(const std::string& Module) {
    return Hooks().Loads[Lower(Module)];
}

int testhooks::ModuleFreeCount(const std::string& Module) {
    return Hooks().Frees[Lower(Module)];
}

// This also clears the handle names. A module that was loaded before the reset is then no longer
// counted when it is freed.
void testhooks::ResetModules() {
    Hooks() = TModuleHooks{};
}

// ---- window styles and the colour key ---------------------------------------

LONG GetWindowLongA(HWND Wnd, int Index) {
    return ::GetWindowLongA(ToWnd(Wnd), Index);
}

LONG SetWindowLongA(HWND Wnd, int Index, LONG NewLong) {
    return ::SetWindowLongA(ToWnd(Wnd), Index, NewLong);
}

BOOL SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, BYTE Alpha, DWORD Flags) {
    return ::SetLayeredWindowAttributes(ToWnd(Wnd), Key, Alpha, Flags) ? 1 : 0;
}

// ---- mouse buttons and window placement -------------------------------------

SHORT GetKeyState(int VirtKey) {
    return ::GetKeyState(VirtKey);
}

// The interface's structure has the same size as the system's, so a caller can set length to
// either sizeof.
static_assert(sizeof(vel::WINDOWPLACEMENT) == sizeof(::WINDOWPLACEMENT));

BOOL GetWindowPlacement(HWND Wnd, WINDOWPLACEMENT* Placement) {
    // As with the system function, the caller must set length before the call; any other value
    // fails with 0.
    if (Placement == nullptr || Placement->length != sizeof(WINDOWPLACEMENT)) {
        return 0;
    }
    ::WINDOWPLACEMENT p{};
    p.length = sizeof p;
    if (!::GetWindowPlacement(ToWnd(Wnd), &p)) {
        return 0;
    }
    // The fields are copied one by one, because the points and rectangle are separate types in the
    // interface.
    Placement->flags = p.flags;
    Placement->showCmd = p.showCmd;
    Placement->ptMinPosition = {p.ptMinPosition.x, p.ptMinPosition.y};
    Placement->ptMaxPosition = {p.ptMaxPosition.x, p.ptMaxPosition.y};
    const RECT& r = p.rcNormalPosition;
    Placement->rcNormalPosition = {r.left, r.top, r.right, r.bottom};
    return 1;
}

BOOL SetWindowPlacement(HWND Wnd, const WINDOWPLACEMENT* Placement) {
    if (Placement == nullptr || Placement->length != sizeof(WINDOWPLACEMENT)) {
        return 0;
    }
    ::WINDOWPLACEMENT p{};
    p.length = sizeof p;
    p.flags = Placement->flags;
    p.showCmd = Placement->showCmd;
    p.ptMinPosition = {Placement->ptMinPosition.X, Placement->ptMinPosition.Y};
    p.ptMaxPosition = {Placement->ptMaxPosition.X, Placement->ptMaxPosition.Y};
    const TRect& r = Placement->rcNormalPosition;
    p.rcNormalPosition = {r.Left, r.Top, r.Right, r.Bottom};
    // The window procedure takes the new bounds into the control's record;
    // whether it is shown is taken here.
    if (!::SetWindowPlacement(ToWnd(Wnd), &p)) {
        return 0;
    }
    // Only a control that is not a form gets its Visible flag from the window's WS_VISIBLE style
    // after the placement. A form's record is left as it was.
    if (TWindowRecord* r = RecordOf(ToWnd(Wnd)); r != nullptr && !r->IsForm()) {
        r->Control->SetVisible((GetWindowLongW(r->Wnd, GWL_STYLE) & WS_VISIBLE) != 0);
    }
    return 1;
}

} // namespace vel
