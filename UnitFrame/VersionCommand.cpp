// The version command: the about box, shown modally over the frame.
#include "UnitFrame/UnitFrame.h"

#include "UnitFrameAboutBox/UnitFrameAboutBox.h"

namespace vel {

void TFormFrame::ActionVersionExecute(TObject* /*Sender*/) {
    FormFrameAboutBox->ShowModal();
}

} // namespace vel
