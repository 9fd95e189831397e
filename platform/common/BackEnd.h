// The contract of a back end: all that a back end (platform/qt/ on Linux,
// platform/win32/ on Windows) supplies, in one place. A back end is one
// library that, with the code both back ends share (platform/common/) and the
// portable rules (platform/*.cpp), defines everything the headers of
// platform/ declare. It supplies:
//
//   1. its TWindowRecord, the record behind every control: a struct deriving
//      from TRecordBase (platform/common/Record.h) with its window's own;
//   2. the members and functions of the interface headers listed below, which
//      the program calls (declared there, so only listed here);
//   3. the hooks declared below, which the shared code calls.
//
// The shared code, in turn, gives every back end what is declared at the end
// of this header. Whatever a back end leaves out fails the link of the
// program and of every test; see "Adding a back end" in README.md.
//
// ---- 2. declared in platform/*.h, defined by each back end ------------------
//
// Controls.h
//   TControl::TControl(AOwner, Kind), ~TControl
//       make the control's window and record; take them away
//   TControl::Left, Top, Width, Height
//       a form's are its whole window's, frame included
//   TControl::ClientToScreen, ScreenToClient
//       points between the client area and the screen
//   TControl::Handle
//       the control's window handle (its record on Qt)
//   TButton::TButton, SetDefault, SetTabStop
//       a push button's window; Enter and Tab reach it
// Forms.h
//   TForm::TForm
//       a top-level window, hidden, not yet placed
//   TForm::SetBounds, NormalBounds, SetNormalBounds
//       whole-window bounds, kept while maximised
//   TForm::ClientRect, ClientWidth, ClientHeight, SetClientWidth, SetClientHeight
//       the client area
//   TForm::SetCaption
//       the window's title
//   TForm::SetVisible, Close
//       show it in place (or hide it); close as the user does
//   TForm::SetBorderStyle, SetFormStyle, SetWindowState
//       border, stay-on-top and state, mapped or not
//   TForm::SetAlphaBlend, SetAlphaBlendValue
//       layered with one opacity, or not layered
//   TForm::SetActiveControl
//       the control that gets the focus when shown
//   TApplication::Initialize
//       start the window system (at most once)
// Menus.h
//   TPopupMenu::Popup
//       open the menu at a screen point, run the chosen item
// Timers.h
//   TTimer::TTimer, ~TTimer, Enabled, SetEnabled, Interval, SetInterval
//       run OnTimer on the event loop
// ScreenCapture.h
//   TScreenReader::TScreenReader, ~TScreenReader
//       open (and close) the screen beneath a form
//   TScreenReader::CanRead
//       whether it could be opened
//   TScreenReader::ReadGrid
//       the screen's pixels at the grid's points, 0xRRGGBB
// Screens.h
//   ScreenWorkAreas, VirtualDesktop
//       the screens' work areas; the box around all screens
// Shell.h
//   ShellExecuteA, GetDesktopWindow
//       open a file or address with its program
// WinApi.h
//   LoadLibraryA, GetProcAddress, FreeLibrary
//       the modules the program looks functions up in
//   GetWindowLongA, SetWindowLongA
//       a form's extended style (WS_EX_LAYERED)
//   SetLayeredWindowAttributes
//       the colour key: its pixels see-through and click-through
//   GetKeyState
//       whether a mouse button is down
//   GetWindowPlacement, SetWindowPlacement
//       a child control's bounds and visibility
// TestHooks.h
//   testhooks::SetModuleLoadable, SetExportAvailable, ModuleLoadCount, ModuleFreeCount,
//   ResetModules
//       make the modules above fail for a test, and count their loads
// WindowSystem.h
//   TellHowToStayOnTop
//       tell the user where the program cannot keep it on top
// Files.h, Folders.h, Version.h: the operating system's part (platform/posix/ beside
// platform/qt/; platform/win32/ itself)
//   ReadWholeFile, WriteFileAtomically
//       read a file whole; replace one whole or not at all
//   AnsiToUtf8, Utf8ToAnsi
//       the system's narrow code page
//   DirectoryWritable, ForceDirectories, EnvironmentVariable, ProgramFileName, UserSettingsFolder
//       folders, the environment, the program file and where its settings live
//   GetFileVersionInfoSizeA, GetFileVersionInfoA, VerQueryValueA
//       the program file's version block
#pragma once

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/TestHooks.h"
#include "platform/common/Record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vel {

// ---- 3. the hooks the shared code calls ------------------------------------------

// The shared part of a control's record.
[[nodiscard]] TRecordBase& Shared(TWindowRecord& R);
[[nodiscard]] const TRecordBase& Shared(const TWindowRecord& R);

// Repaints the control.
void RepaintControl(const TWindowRecord& R);
// Puts the control's window into its parent's (R.Parent, already among whose
// children it is), or out of sight when it has none.
void ApplyParent(TWindowRecord& R);
// The control has joined its parent (or left it) and taken its font and place.
void ParentChanged(TWindowRecord& R);
// Puts the control's window at the record's bounds.
void ApplyBounds(TWindowRecord& R);
// Shows or hides the control's window as the record says.
void ApplyVisible(TWindowRecord& R);
// Gives the control's window the record's cursor.
void ApplyCursor(TWindowRecord& R);
// The control's rectangles or captions changed: what the window system must
// hear of that beyond the control's own window (a colour-keyed form's shape).
void LookChanged(TWindowRecord& R);
// The control's colour changed.
void ColorChanged(TWindowRecord& R);
// Gives a label's or button's window its caption as the window's text.
void ApplyCaptionText(TWindowRecord& R);

// The size a text takes in a font, wrapped at word boundaries within
// WrapWidth when that is above 0.
struct TTextExtent {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};
[[nodiscard]] TTextExtent MeasureText(const TFont& Font, const std::string& Text,
                                      std::int32_t WrapWidth);

// Brings the enter and leave notices of every form's controls up to date with
// where the pointer really is.
void SyncPointerOfForms();

// Shows a form modally and handles events until it has a modal result or is
// hidden.
void RunModal(TForm& Form);
// The first form registered has become the main form.
void MainFormChosen(TForm& Form);
// The form, about to be shown modally, belongs to the window it is opened
// from, and opens above it (Own true); or, closed, it belongs to none again.
void OwnModalForm(TForm& Form, bool Own);
// The form's smallest client size has changed.
void MinClientSizeChanged(TForm& Form);
// Handles the events of the application until it is told to quit.
void RunMessageLoop();

// Runs the system's open or save dialog; true with the chosen file in Chosen.
bool RunFileDialog(const TFileDialogBase& Dialog, std::string& Chosen);
// Shows a message box with the dialog type's icon and the given buttons; the
// modal result of the button that closed it.
int RunMessageBox(const std::string& Caption, const std::string& Text, TMsgDlgType Type,
                  TMsgDlgButtons Buttons);
// Shows the application's report of an error that nothing else handled.
void RunErrorReport(const std::string& Title, const std::string& Text);

// ---- what the shared code gives every back end ---------------------------------

[[nodiscard]] inline TRecordBase& Shared(const TControl& C) {
    return Shared(*C.Record());
}

enum class TBoxKind { Error, Exception };

// True when a test hook took the box (its result then in Result).
bool ShowBoxHook(TBoxKind Kind, const std::string& Caption, const std::string& Text,
                 int* Result = nullptr);
// A test hook's answer to a file dialog, when one is set.
std::optional<std::string> FileDialogHook(const testhooks::TFileDialogRecord& Record);

// Runs a handler of the program's, reporting through the application whatever
// it throws: how a back end calls every handler.
template <class F> void Dispatch(F&& Handler) {
    try {
        Handler();
    } catch (...) {
        Application->HandleException();
    }
}

} // namespace vel
