// Functions of the system DLLs that the shown frame does not need (the shell,
// the common dialogs, the common controls): their DLL is loaded from the
// system folder when one of them is first asked for, so the program starts
// without loading and initialising it.
#pragma once

#include <windows.h>

namespace vel {

// The function Name of the system DLL Dll, whose type is Fn (decltype of the
// function's declaration); null when the DLL or the function is missing. The
// DLL stays loaded. Under the program's manifest, comctl32.dll is the
// version-6 common controls.
template <class Fn> [[nodiscard]] Fn* SystemFunction(const wchar_t* Dll, const char* Name) {
    ::HMODULE module = LoadLibraryExW(Dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) {
        return nullptr;
    }
    // Through void (*)(): a function pointer of any type is cast back to its own.
    return reinterpret_cast<Fn*>(reinterpret_cast<void (*)()>(::GetProcAddress(module, Name)));
}

} // namespace vel
