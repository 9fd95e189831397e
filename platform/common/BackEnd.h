// Internal to the platform layer: what the code both back ends share asks of
// the back end in use, and where the modal boxes and file dialogs meet the
// test hooks.
#pragma once

#include "platform/Dialogs.h"
#include "platform/TestHooks.h"

#include <optional>
#include <string>
#include <vector>

namespace vel {

// ---- shared (platform/common/*.cpp) ------------------------------------------

enum class TBoxKind { Error, Exception };

// True when a test hook took the box (its result then in Result).
bool ShowBoxHook(TBoxKind Kind, const std::string& Caption, const std::string& Text,
                 int* Result = nullptr);
// A test hook's answer to a file dialog, when one is set.
std::optional<std::string> FileDialogHook(const testhooks::TFileDialogRecord& Record);

// ---- the back end's own ------------------------------------------------------

// Runs the system's open or save dialog; true with the chosen file in Chosen.
bool RunFileDialog(const TFileDialogBase& Dialog, std::string& Chosen);
// Shows a message box with the dialog type's icon and the given buttons; the
// modal result of the button that closed it.
int RunMessageBox(const std::string& Caption, const std::string& Text, TMsgDlgType Type,
                  TMsgDlgButtons Buttons);
// Shows the application's report of an error that nothing else handled.
void RunErrorReport(const std::string& Title, const std::string& Text);
// The first form registered has become the main form.
void MainFormChosen(TForm& Form);
// The form, about to be shown modally, belongs to the window it is opened
// from, and opens above it (Own true); or, closed, it belongs to none again.
void OwnModalForm(TForm& Form, bool Own);
// The form's smallest client size has changed.
void MinClientSizeChanged(TForm& Form);
// Handles the events of the application until it is told to quit.
void RunMessageLoop();

} // namespace vel
