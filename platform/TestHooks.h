// Seams for tests: the module table can be made to fail, and the modal boxes
// can be answered by the test instead of a person.
#pragma once

#include <functional>
#include <string>

namespace vel::testhooks {

// Module loading: make a load or a look-up fail, and count loads and releases.
void SetModuleLoadable(const std::string& Module, bool Loadable);
void SetExportAvailable(const std::string& Module, const std::string& Proc, bool Available);
[[nodiscard]] int ModuleLoadCount(const std::string& Module);
[[nodiscard]] int ModuleFreeCount(const std::string& Module);
void ResetModules();

// A modal box about to be shown: its caption, text and kind ("error" for the
// message dialog of the error type, "exception" for the error report).
struct TBoxRecord {
    std::string Kind;
    std::string Caption;
    std::string Text;
};
// When set, boxes go to the hook instead of the screen; the hook's result is the modal result.
void SetBoxHook(std::function<int(const TBoxRecord&)> Hook);

// When set, file dialogs ask the hook instead of the user: it gets the dialog's
// initial folder and save flag and returns the chosen path, or empty to cancel.
struct TFileDialogRecord {
    bool Save = false;
    std::string InitialDir;
    std::string DefaultExt;
    std::string Filter;
};
void SetFileDialogHook(std::function<std::string(const TFileDialogRecord&)> Hook);

// When set, Application->ExeName() gives this path (and so the settings file
// lives next to it); empty gives the running program's own path again.
void SetExeName(const std::string& Path);

} // namespace vel::testhooks
