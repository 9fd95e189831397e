// The version command: the about box, shown modally over the frame.
#include "UnitFrame/UnitFrame.h"

#include "UnitFrameAboutBox/UnitFrameAboutBox.h"

namespace vel {

// The box is made the first time it is asked for and kept from then on, so it
// comes back where the user left it.
void TFormFrame::ActionVersionExecute(TObject* /*Sender*/) {
    if (FormFrameAboutBox == nullptr) {
        Application->CreateForm(FormFrameAboutBox);
    }
    FormFrameAboutBox->ShowModal();
}

} // namespace vel
