// The popup menu's layout files: save under a name, load, and the five recent items.
#include "UnitFrame/UnitFrame.h"

#include "UnitFrame/SettingsLocation.h"
#include "layout/Layout.h"
#include "layout/RecentFiles.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"

namespace vel {

std::string LayoutSavePath(const std::string& Chosen) {
    return ExtractFileExt(Chosen).empty() ? Chosen + ".vhl" : Chosen;
}

namespace {

// The dialogs start in the settings file's folder the first time they are
// used: the program's own folder for a copy in a folder the user can write,
// the user's configuration folder for a system-wide install, where the
// program's folder could take no layout.
void SetInitialFolder(TFileDialogBase& Dialog) {
    if (Dialog.InitialDir.empty()) {
        const std::string settings = ProgramSettingsFile();
        PrepareSettingsFolder(settings);
        Dialog.InitialDir = ExtractFilePath(settings);
    }
}

constexpr const char* MissingLayoutFormat = "%s が見つかりません";
constexpr const char* NotLayoutFormat = "%s はレイアウトファイルとして読み込めません";

// Loads a layout file the user chose. One that is not there, or that cannot
// be a layout (a folder, a device, a file that cannot be read, a large or
// binary file), ends the command with an error that names it, before the
// frame or the recent list changes.
void LoadChosenLayout(TFormFrame& Frame, const std::string& FileName) {
    std::string bytes;
    switch (ReadWholeFile(FileName, bytes)) {
    case TReadResult::Missing:
        throw Exception(FormatS(MissingLayoutFormat, FileName));
    case TReadResult::Unreadable:
        throw Exception(FormatS(NotLayoutFormat, FileName));
    case TReadResult::Read:
        break;
    }
    if (!IsLayoutText(bytes)) {
        throw Exception(FormatS(NotLayoutFormat, FileName));
    }
    Frame.LoadLayout(FileName);
}

} // namespace

void TFormFrame::PPMSaveDialogClick(TObject* /*Sender*/) {
    SetInitialFolder(*MMSaveDialog);
    if (!MMSaveDialog->Execute()) {
        return;
    }
    const std::string path = LayoutSavePath(MMSaveDialog->FileName);
    SaveLayout(path);
    AddRecentFile(path);
}

void TFormFrame::PPMOpenDialogClick(TObject* /*Sender*/) {
    SetInitialFolder(*MMOpenDialog);
    if (!MMOpenDialog->Execute()) {
        return;
    }
    const std::string path = MMOpenDialog->FileName;
    LoadChosenLayout(*this, path);
    AddRecentFile(path);
}

void TFormFrame::PopupMenuMainPopup(TObject* /*Sender*/) {
    TCfgFiles* node = RecentFiles;
    int index = 1;
    for (TMenuItem* item : {PPM01, PPM02, PPM03, PPM04, PPM05}) {
        if (node != nullptr) {
            item->SetCaption(RecentCaption(index, node->FileName));
            item->Tag = reinterpret_cast<std::intptr_t>(node);
            item->Visible = true;
            node = node->Next;
        } else {
            item->Visible = false;
        }
        ++index;
    }
}

void TFormFrame::PPM01Click(TObject* Sender) {
    const auto* item = dynamic_cast<const TMenuItem*>(Sender);
    const auto* node = item != nullptr ? reinterpret_cast<const TCfgFiles*>(item->Tag) : nullptr;
    if (node == nullptr) {
        return;
    }
    LoadChosenLayout(*this, node->FileName);
    AddRecentFile(node->FileName);
}

} // namespace vel
