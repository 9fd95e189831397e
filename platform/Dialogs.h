// File dialogs and the message dialog.
#pragma once

#include "platform/Controls.h"

#include <cstdint>
#include <string>

namespace vel {

class TFileDialogBase : public TComponent {
public:
    explicit TFileDialogBase(TComponent* AOwner, bool ASave) : TComponent(AOwner), FSave(ASave) {}
    std::string DefaultExt;
    std::string Filter;
    std::string InitialDir;
    std::string FileName;
    std::string Title;
    // Runs the dialog modally; true when the user chose a file (then in FileName).
    bool Execute();
    [[nodiscard]] bool IsSave() const { return FSave; }

private:
    bool FSave;
};

class TOpenDialog : public TFileDialogBase {
public:
    explicit TOpenDialog(TComponent* AOwner) : TFileDialogBase(AOwner, false) {}
};

class TSaveDialog : public TFileDialogBase {
public:
    explicit TSaveDialog(TComponent* AOwner) : TFileDialogBase(AOwner, true) {}
};

enum class TMsgDlgType : std::int32_t {
    mtWarning = 0,
    mtError = 1,
    mtInformation = 2,
    mtConfirmation = 3,
    mtCustom = 4
};
enum TMsgDlgBtn : std::uint32_t {
    mbYes = 1U << 0,
    mbNo = 1U << 1,
    mbOK = 1U << 2,
    mbCancel = 1U << 3,
    mbAbort = 1U << 4,
    mbRetry = 1U << 5,
    mbIgnore = 1U << 6,
    mbAll = 1U << 7,
    mbNoToAll = 1U << 8,
    mbYesToAll = 1U << 9,
    mbHelp = 1U << 10
};
using TMsgDlgButtons = std::uint32_t;

// A modal message box; returns the modal result of the button pressed.
int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
               std::int32_t HelpCtx);

} // namespace vel
