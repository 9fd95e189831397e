// The application object: its forms, the message loop, the error report and
// the program's own path.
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

void TApplication::SetTitle(const std::string& Value) {
    FTitle = Value;
}

void TApplication::RegisterForm(TForm* Form) {
    FForms.push_back(Form);
    if (FMainForm == nullptr) {
        FMainForm = Form;
    }
}

void TApplication::Run() {
    if (FMainForm == nullptr) {
        return;
    }
    FMainForm->Show();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!HandleDialogKey(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    DestroyForms();
}

void TApplication::DestroyForms() {
    while (!FForms.empty()) {
        TForm* form = FForms.back();
        FForms.pop_back();
        form->Hide();
        Dispatch([&] { form->DoDestroy(); });
        delete form;
    }
    FMainForm = nullptr;
}

::HWND OwnerWindow() {
    ::HWND active = GetActiveWindow();
    if (RecordOf(active) != nullptr) {
        return active;
    }
    const TForm* main = Application->MainForm();
    return main != nullptr ? main->Record()->Wnd : nullptr;
}

void RunErrorReport(const std::string& Title, const std::string& Text) {
    MessageBoxW(OwnerWindow(), Widen(Text).c_str(), Widen(Title).c_str(), MB_OK | MB_ICONERROR);
    SyncPointerOfForms();
}

} // namespace vel
