// What the dialogs of both back ends share: the test hooks in front of them,
// the message dialog's captions, and what a file dialog's choice means.
#include "platform/Dialogs.h"

#include "platform/Forms.h"
#include "platform/common/BackEnd.h"

#include <functional>
#include <utility>

namespace vel {

namespace {

// The hook lives in a function-local static, so it exists from first use whatever the order of
// static initialisation. It stays empty until SetBoxHook gives it a function.
std::function<int(const testhooks::TBoxRecord&)>& BoxHook() {
    static std::function<int(const testhooks::TBoxRecord&)> hook;
    return hook;
}

std::function<std::string(const testhooks::TFileDialogRecord&)>& DialogHook() {
    static std::function<std::string(const testhooks::TFileDialogRecord&)> hook;
    return hook;
}

} // namespace

bool ShowBoxHook(TBoxKind Kind, const std::string& Caption, const std::string& Text, int* Result) {
    if (!BoxHook()) {
        return false;
    }
    // Only two kinds reach the hook: every kind other than Error is reported as "exception". The
    // hook's int becomes the box's result.
    const int r = BoxHook()({Kind == TBoxKind::Error ? "error" : "exception", Caption, Text});
    if (Result != nullptr) {
        *Result = r;
    }
    return true;
}

std::optional<std::string> FileDialogHook(const testhooks::TFileDialogRecord& Record) {
    if (!DialogHook()) {
        return std::nullopt;
    }
    // The hook's string stands in for the user's choice. An empty string from it reads as a cancel
    // in Execute.
    return DialogHook()(Record);
}

void testhooks::SetBoxHook(std::function<int(const TBoxRecord&)> Hook) {
    BoxHook() = std::move(Hook);
}

void testhooks::SetFileDialogHook(std::function<std::string(const TFileDialogRecord&)> Hook) {
    DialogHook() = std::move(Hook);
}

bool TFileDialogBase::Execute() {
    std::string chosen;
    // The hook is asked first, so a test never opens a real dialog. The record carries the save
    // flag, start folder, default extension and filter.
    if (auto hooked = FileDialogHook({FSave, InitialDir, DefaultExt, Filter})) {
        chosen = *hooked;
    } else if (!RunFileDialog(*this, chosen)) {
        return false;
    }
    // An empty choice counts as cancelled, and FileName keeps its old value.
    if (chosen.empty()) {
        return false;
    }
    FileName = chosen;
    return true;
}

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
               std::int32_t /*HelpCtx*/) {
    static const char* const Captions[] = {"警告", "エラー", "情報", "確認", ""};
    const auto type = static_cast<std::size_t>(DlgType);
    // The table has five entries, so a type of 5 or more gets an empty caption instead of reading
    // past the table.
    const std::string caption = type < 5 ? Captions[type] : "";
    int result = mrOk;
    // Only error boxes go through the hook; every other type always shows the real box.
    if (DlgType == TMsgDlgType::mtError && ShowBoxHook(TBoxKind::Error, caption, Msg, &result)) {
        return result;
    }
    return RunMessageBox(caption, Msg, DlgType, Buttons);
}

} // namespace vel
