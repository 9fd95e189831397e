#include "app/Entry.h"

#include "UnitFrame/UnitFrame.h"
#include "platform/Forms.h"

namespace vel {

int RunGuarded(const std::function<void()>& Steps) {
    try {
        try {
            Steps();
        } catch (const Exception& e) {
            Application->ShowException(e);
        } catch (...) {
            try {
                throw Exception("");
            } catch (const Exception& e) {
                Application->ShowException(e);
            }
        }
    } catch (...) {
        // The report itself failed: nothing more can be shown.
    }
    return 0;
}

void StartUp() {
    Application->Initialize();
    Application->SetTitle("Vel 動画フレーム");
    Application->CreateForm(FormFrame);
    // The about box is made by the version command the first time it is
    // asked for: its labels size themselves to their fonts, and loading the
    // fonts would otherwise be most of the start's work.
    Application->Run();
}

} // namespace vel
