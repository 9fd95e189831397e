// What the application object does the same on every back end: the object
// itself, its forms, the report of an error that nothing else handled, and the
// program's own file name.
#include "platform/Folders.h"
#include "platform/Forms.h"
#include "platform/common/BackEnd.h"

namespace vel {

namespace {
TApplication TheApplication;
} // namespace

TApplication* const Application = &TheApplication;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
    DestroyForms();
}

// Kept for the error report only: the window system is not told of it.
void TApplication::SetTitle(const std::string& Value) {
    FTitle = Value;
}

void TApplication::RegisterForm(TForm* Form) {
    FForms.push_back(Form);
    if (FMainForm == nullptr) {
        FMainForm = Form;
        MainFormChosen(*Form);
    }
}

void TApplication::Run() {
    if (FMainForm == nullptr) {
        return;
    }
    FMainForm->Show();
    RunMessageLoop();
    DestroyForms();
}

void TApplication::DestroyForms() {
    while (!FForms.empty()) {
        TForm* form = FForms.back();
        FForms.pop_back();
        // The handler sees the form as it was: a window manager may take
        // back what it told of a window (its frame) once the window is hidden.
        Dispatch([&] { form->DoDestroy(); });
        form->Hide();
        delete form;
    }
    FMainForm = nullptr;
    while (!FEndedForms.empty()) {
        TForm* form = FEndedForms.back();
        FEndedForms.pop_back();
        form->Hide();
        delete form;
    }
}

void TApplication::EndSession() {
    while (!FForms.empty()) {
        TForm* form = FForms.back();
        FForms.pop_back();
        FEndedForms.insert(FEndedForms.begin(), form);
        Dispatch([&] { form->DoDestroy(); });
    }
    FMainForm = nullptr;
}

std::string ExceptionReportText(const std::string& Message) {
    if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.') {
        return Message + ".";
    }
    return Message;
}

void TApplication::ShowException(const Exception& E) {
    const std::string text = ExceptionReportText(E.Message);
    if (ShowBoxHook(TBoxKind::Exception, FTitle, text)) {
        return;
    }
    RunErrorReport(FTitle, text);
}

void TApplication::HandleException() {
    try {
        throw;
    } catch (const EAbort&) {
        // silent by design
    } catch (const Exception& e) {
        ShowException(e);
    } catch (const std::exception& e) {
        ShowException(Exception(e.what()));
    } catch (...) {
        ShowException(Exception(""));
    }
}

namespace {
std::string& ExeNameOverride() {
    static std::string path;
    return path;
}
} // namespace

void testhooks::SetExeName(const std::string& Path) {
    ExeNameOverride() = Path;
}

std::string TApplication::ExeName() const {
    if (!ExeNameOverride().empty()) {
        return ExeNameOverride();
    }
    return ProgramFileName();
}

} // namespace vel
