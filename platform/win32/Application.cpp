// The application object on Windows: the window classes, the message loop and
// the error report.
#include "platform/Folders.h"
#include "platform/common/BackEnd.h"
#include "platform/win32/FormStyles.h"
#include "platform/win32/Record.h"

#include <cstdio>

namespace vel {

void TApplication::Initialize() {
    // The common controls are loaded with the first button (Controls.cpp).
    RegisterWindowClasses();
}

// The main form gets its window when it is first needed, as every form does.
void MainFormChosen(TForm& /*Form*/) {}

void RunMessageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!HandleDialogKey(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

::HWND OwnerWindow() {
    ::HWND active = GetActiveWindow();
    if (RecordOf(active) != nullptr) {
        return active;
    }
    const TForm* main = Application->MainForm();
    return main != nullptr ? main->Record()->Wnd : nullptr;
}

void OwnModalForm(TForm& Form, bool Own) {
    // An owned window stays above its owner, and a window owned by one that
    // stays on top stays on top with it. Closed, the form is let go again:
    // under Wine a frame that owns a hidden window did not take the window
    // manager's "above" state when it was put on top afterwards.
    ::HWND box = EnsureWindow(*Form.Record());
    ::HWND owner = Own ? OwnerWindow() : nullptr;
    if (Own && owner == box) {
        const TForm* main = Application->MainForm();
        owner = main != nullptr && main != &Form ? main->Record()->Wnd : nullptr;
    }
    SetWindowLongPtrW(box, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
}

// Windows asks a window for its limits each time it is sized (WM_GETMINMAXINFO).
void MinClientSizeChanged(TForm& /*Form*/) {}

void RunErrorReport(const std::string& Title, const std::string& Text) {
    MessageBoxW(OwnerWindow(), Widen(Text).c_str(), Widen(Title).c_str(), MB_OK | MB_ICONERROR);
    SyncPointerOfForms();
}

} // namespace vel
