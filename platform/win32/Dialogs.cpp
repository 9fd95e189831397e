// The open and save dialogs (GetOpenFileNameW, GetSaveFileNameW, from
// comdlg32.dll loaded with the first of them) and the message box
// (MessageBoxW).
#include "platform/Dialogs.h"
#include "platform/common/BackEnd.h"
#include "platform/win32/Record.h"
#include "platform/win32/SystemDll.h"

#include <commdlg.h>

namespace vel {

namespace {

// "Description|pattern|…" as the dialog's list of NUL-separated pairs, ended by two NULs.
std::wstring ToDialogFilter(const std::string& Filter) {
    std::wstring out = Widen(Filter);
    for (wchar_t& c : out) {
        if (c == L'|') {
            c = L'\0';
        }
    }
    out.push_back(L'\0');
    out.push_back(L'\0');
    return out;
}

} // namespace

bool RunFileDialog(const TFileDialogBase& Dialog, std::string& Chosen) {
    std::wstring file = Widen(Dialog.FileName);
    file.resize(std::max<std::size_t>(file.size() + 1, 32768), L'\0');
    const std::wstring filter = ToDialogFilter(Dialog.Filter);
    const std::wstring folder = Widen(Dialog.InitialDir);
    const std::wstring title = Widen(Dialog.Title);
    const std::string ext = !Dialog.DefaultExt.empty() && Dialog.DefaultExt[0] == '.'
                                ? Dialog.DefaultExt.substr(1)
                                : Dialog.DefaultExt;
    const std::wstring defaultExt = Widen(ext);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = OwnerWindow();
    ofn.lpstrFilter = Dialog.Filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
    // A typed name need not exist (opening it then finds nothing), and
    // saving over an existing file asks no question.
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    static auto* const getSave =
        SystemFunction<decltype(::GetSaveFileNameW)>(L"comdlg32.dll", "GetSaveFileNameW");
    static auto* const getOpen =
        SystemFunction<decltype(::GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
    auto* const run = Dialog.IsSave() ? getSave : getOpen;
    if (run == nullptr) {
        throw Exception("The file dialog cannot be shown: comdlg32.dll is missing");
    }
    const BOOL ok = run(&ofn);
    SyncPointerOfForms();
    if (!ok) {
        return false;
    }
    Chosen = Narrow(file.c_str());
    return true;
}

namespace {

UINT ButtonsFlag(TMsgDlgButtons Buttons) {
    const bool yesNo = (Buttons & (mbYes | mbNo)) != 0;
    const bool cancel = (Buttons & mbCancel) != 0;
    if (yesNo) {
        return cancel ? MB_YESNOCANCEL : MB_YESNO;
    }
    return cancel ? MB_OKCANCEL : MB_OK;
}

UINT IconFlag(TMsgDlgType Type) {
    switch (Type) {
    case TMsgDlgType::mtWarning:
        return MB_ICONWARNING;
    case TMsgDlgType::mtError:
        return MB_ICONERROR;
    case TMsgDlgType::mtInformation:
        return MB_ICONINFORMATION;
    case TMsgDlgType::mtConfirmation:
        return MB_ICONQUESTION;
    default:
        return 0;
    }
}

} // namespace

int RunMessageBox(const std::string& Caption, const std::string& Text, TMsgDlgType Type,
                  TMsgDlgButtons Buttons) {
    // The box's answers are the modal results: OK 1, Cancel 2, Yes 6, No 7.
    const int result = MessageBoxW(OwnerWindow(), Widen(Text).c_str(), Widen(Caption).c_str(),
                                   ButtonsFlag(Buttons) | IconFlag(Type));
    SyncPointerOfForms();
    return result;
}

} // namespace vel
