// The popup menu's window-mode commands, the web page and exit.
#include "UnitFrame/UnitFrame.h"

#include "ProgramSettings.h"
#include "platform/Shell.h"
#include "platform/WindowSystem.h"

namespace vel {

void TFormFrame::ActionExitExecute(TObject* /*Sender*/) {
    Close();
}

void TFormFrame::ActionFullScreenExecute(TObject* /*Sender*/) {
    FormFrame->SetWindowState(TWindowState::wsMaximized);
    FormFrame->SetBorderStyle(TFormBorderStyle::bsNone);
}

// The window state is left alone: a maximised frame stays maximised.
void TFormFrame::ActionNormalScreenExecute(TObject* /*Sender*/) {
    FormFrame->SetBorderStyle(TFormBorderStyle::bsSizeable);
}

void TFormFrame::ActionBorderLessExecute(TObject* /*Sender*/) {
    FormFrame->SetBorderStyle(TFormBorderStyle::bsNone);
}

// Goes by the check mark alone, never by the frame's actual form style.
void TFormFrame::ActionOrderTopExecute(TObject* /*Sender*/) {
    if (PPM_OrderTop->Checked) {
        FormFrame->SetFormStyle(TFormStyle::fsNormal);
        PPM_OrderTop->Checked = false;
    } else {
        FormFrame->SetFormStyle(TFormStyle::fsStayOnTop);
        PPM_OrderTop->Checked = true;
    }
    // Where only the desktop can keep a window on top, the user learns how.
    TellHowToStayOnTop();
}

void TFormFrame::PPM_URLClick(TObject* /*Sender*/) {
    ShellExecuteA(GetDesktopWindow(), "open", WebPageAddress, nullptr, nullptr, SW_SHOWMAXIMIZED);
}

} // namespace vel
