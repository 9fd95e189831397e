#include "app/Entry.h"

#include "UnitFrame/UnitFrame.h"
#include "UnitFrameAboutBox/UnitFrameAboutBox.h"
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
    Application->CreateForm(FormFrameAboutBox);
    Application->Run();
}

} // namespace vel
