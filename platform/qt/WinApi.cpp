// The Win32 calls the program makes, on Qt: its modules, a form's extended
// style and colour key (the shape follows from them), the mouse buttons and
// a control's placement.
#include "platform/WinApi.h"

#include "platform/AsciiCase.h"
#include "platform/TestHooks.h"
#include "platform/qt/Widgets.h"

#include <algorithm>
#include <map>
#include <vector>

namespace vel {

// ---- modules ----------------------------------------------------------------

struct TModuleRecord {
    // Stored in lower case, because FindModule compares lower-cased names.
    std::string Name;
    std::map<std::string, FARPROC> Exports;
    bool Loadable = true;
    // Exports the tests hide; a name missing here counts as available.
    std::map<std::string, bool> Hidden;
    // Rises with each LoadLibraryA and falls with each FreeLibrary. GetProcAddress needs it above
    // zero.
    int Loads = 0; // outstanding loads
    // Totals over the run, read and reset by the test hooks.
    int TotalLoads = 0;
    int TotalFrees = 0;
};

namespace {

std::string Lower(std::string S) {
    std::transform(S.begin(), S.end(), S.begin(), [](char c) { return AsciiLower(c); });
    return S;
}

// The modules this program uses, and what it looks up in them.
std::vector<TModuleRecord>& Modules() {
    // Built once on first use: one module, whose only export points at this file's own
    // SetLayeredWindowAttributes.
    static std::vector<TModuleRecord> modules = [] {
        std::vector<TModuleRecord> m(1);
        m[0].Name = "user32.dll";
        m[0].Exports["SetLayeredWindowAttributes"] =
            reinterpret_cast<FARPROC>(&SetLayeredWindowAttributes);
        return m;
    }();
    return modules;
}

TModuleRecord* FindModule(const std::string& Name) {
    // Matching ignores ASCII case, so "USER32.DLL" finds "user32.dll".
    const std::string key = Lower(Name);
    for (auto& m : Modules()) {
        if (m.Name == key) {
            return &m;
        }
    }
    return nullptr;
}

} // namespace

// The handle is the module's record itself. Unknown names, a null name and modules the tests made
// unloadable give null.
HMODULE LoadLibraryA(const char* LibFileName) {
    TModuleRecord* m = LibFileName != nullptr ? FindModule(LibFileName) : nullptr;
    if (m == nullptr || !m->Loadable) {
        return nullptr;
    }
    ++m->Loads;
    ++m->TotalLoads;
    return m;
}

FARPROC GetProcAddress(HMODULE Module, const char* ProcName) {
    // A handle whose loads were all freed yields nothing.
    if (Module == nullptr || Module->Loads <= 0 || ProcName == nullptr) {
        return nullptr;
    }
    const auto it = Module->Exports.find(ProcName);
    // operator[] adds a false entry for a name not seen before, which reads as not hidden.
    if (it == Module->Exports.end() || Module->Hidden[ProcName]) {
        return nullptr;
    }
    return it->second;
}

BOOL FreeLibrary(HMODULE Module) {
    // A free without an outstanding load fails, so Loads never drops below zero.
    if (Module == nullptr || Module->Loads <= 0) {
        return false;
    }
    --Module->Loads;
    ++Module->TotalFrees;
    return true;
}

void testhooks::SetModuleLoadable(const std::string& Module, bool Loadable) {
    if (TModuleRecord* m = FindModule(Module)) {
        m->Loadable = Loadable;
    }
}

void testhooks::SetExportAvailable(const std::string& Module, const std::string& Proc,
                                   bool Available) {
    if (TModuleRecord* m = FindModule(Module)) {
        // Recorded even for names the module does not export.
        m->Hidden[Proc] = !Available;
    }
}

int testhooks::ModuleLoadCount(const std::string& Module) {
    const TModuleRecord* m = FindModule(Module);
    return m != nullptr ? m->TotalLoads : 0;
}

int testhooks::ModuleFreeCount(const std::string& Module) {
    const TModuleRecord* m = FindModule(Module);
    return m != nullptr ? m->TotalFrees : 0;
}

// Brings every module back to loadable, with nothing hidden and all counts at zero.
void testhooks::ResetModules() {
    for (auto& m : Modules()) {
        m.Loadable = true;
        m.Hidden.clear();
        m.Loads = m.TotalLoads = m.TotalFrees = 0;
    }
}

// ---- window styles and the colour key ---------------------------------------

LONG GetWindowLongA(HWND Wnd, int Index) {
    // Only the extended style is kept; every other index reads as 0.
    if (Wnd == nullptr || Index != GWL_EXSTYLE) {
        return 0;
    }
    return Wnd->ExStyle;
}

LONG SetWindowLongA(HWND Wnd, int Index, LONG NewLong) {
    if (Wnd == nullptr || Index != GWL_EXSTYLE) {
        return 0;
    }
    const LONG old = Wnd->ExStyle;
    Wnd->ExStyle = NewLong;
    // Only clearing the layered bit drops the key; setting it again does not restore one.
    if ((old & WS_EX_LAYERED) != 0 && (NewLong & WS_EX_LAYERED) == 0) {
        // A window that stops being layered loses its colour key.
        Wnd->ColorKeyed = false;
        Wnd->InvalidateShape();
    }
    return old;
}

BOOL SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, BYTE Alpha, DWORD Flags) {
    // Only a form whose extended style is already layered accepts the attributes.
    if (Wnd == nullptr || !Wnd->IsForm() || (Wnd->ExStyle & WS_EX_LAYERED) == 0) {
        return false;
    }
    Wnd->AlphaBlendValue = Alpha;
    Wnd->ColorKeyed = (Flags & LWA_COLORKEY) != 0;
    // Only the low 24 bits of the key are kept.
    Wnd->ColorKey = Key & 0xFFFFFFU;
    Wnd->InvalidateShape();
    return true;
}

// ---- mouse buttons and window placement -------------------------------------

SHORT GetKeyState(int VirtKey) {
    Qt::MouseButton button = Qt::NoButton;
    switch (VirtKey) {
    case VK_LBUTTON:
        button = Qt::LeftButton;
        break;
    case VK_RBUTTON:
        button = Qt::RightButton;
        break;
    case VK_MBUTTON:
        button = Qt::MiddleButton;
        break;
    default:
        return 0;
    }
    // The high bit set: down.
    return (CurrentMouseButtons & button) != 0 ? static_cast<SHORT>(-128) : SHORT{0};
}

BOOL GetWindowPlacement(HWND Wnd, WINDOWPLACEMENT* Placement) {
    // Controls only, never forms. The caller must set length to the structure's size first.
    if (Wnd == nullptr || Wnd->IsForm() || Placement == nullptr ||
        Placement->length != sizeof(WINDOWPLACEMENT)) {
        return false;
    }
    Placement->flags = 0;
    Placement->showCmd = static_cast<UINT>(Wnd->Visible ? SW_SHOWNORMAL : SW_HIDE);
    // The minimized and maximized positions are reported as -1, -1.
    Placement->ptMinPosition = {-1, -1};
    Placement->ptMaxPosition = {-1, -1};
    Placement->rcNormalPosition = Wnd->Control->BoundsRect();
    return true;
}

BOOL SetWindowPlacement(HWND Wnd, const WINDOWPLACEMENT* Placement) {
    if (Wnd == nullptr || Wnd->IsForm() || Placement == nullptr ||
        Placement->length != sizeof(WINDOWPLACEMENT)) {
        return false;
    }
    const TRect& r = Placement->rcNormalPosition;
    Wnd->Control->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    // Any show command other than SW_HIDE makes the control visible.
    Wnd->Control->SetVisible(Placement->showCmd != static_cast<UINT>(SW_HIDE));
    return true;
}

} // namespace vel
