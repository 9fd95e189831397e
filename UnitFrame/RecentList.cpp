// The frame's recent layout files list and its section "Cfg" in the settings file.
#include "UnitFrame/SettingsLocation.h"
#include "UnitFrame/UnitFrame.h"
#include "layout/RecentFiles.h"
#include "platform/IniFiles.h"

namespace vel {

void TFormFrame::AddRecentFile(const std::string& FileName) {
    // A name that could not be written back (a line break, or a character
    // that the settings file's encoding has no form for) never enters the
    // list: writing it would stop the list there, or alter it.
    if (!RecentNameStorable(FileName) ||
        !IniCanHold(TIniFile(ProgramSettingsFile()).Encoding(), FileName)) {
        return;
    }
    // A copy: the caller's text may live in a node freed below.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const std::string name = FileName;
    TCfgFiles* node = RecentFiles;
    while (node != nullptr) {
        TCfgFiles* next = node->Next;
        if (SameRecentName(node->FileName, name)) {
            if (next != nullptr) {
                next->Prev = node->Prev;
            }
            if (node->Prev != nullptr) {
                node->Prev->Next = next;
            } else {
                RecentFiles = next;
            }
            delete node;
        }
        node = next;
    }
    auto* head = new TCfgFiles{nullptr, RecentFiles, name};
    if (RecentFiles != nullptr) {
        RecentFiles->Prev = head;
    }
    RecentFiles = head;
}

void TFormFrame::ReadRecentFiles(const std::string& FileName) {
    const TIniFile ini(FileName);
    const std::int32_t count = ini.ReadInteger(RecentSection, "Count", 0);
    // The nodes of an earlier reading are freed, not dropped.
    FreeRecentFiles(RecentFiles);
    if (count <= 0) {
        return;
    }
    // The list that AddRecentFile gives for each name in turn, built in one pass.
    TCfgFiles* tail = nullptr;
    for (std::string& name :
         RecentListAfterAdding(RecentNamesToAdd(count, ini.ReadSectionValues(RecentSection)))) {
        auto* node = new TCfgFiles{tail, nullptr, std::move(name)};
        (tail != nullptr ? tail->Next : RecentFiles) = node;
        tail = node;
    }
}

void TFormFrame::WriteRecentFiles(const std::string& FileName) {
    TIniBatch ini(FileName); // the whole list replaces the file once
    // The file may have been given another encoding since a name was added.
    const TTextEncoding encoding = TIniFile(FileName).Encoding();
    std::int32_t n = 0;
    for (const TCfgFiles* node = RecentFiles; node != nullptr; node = node->Next) {
        if (node->FileName == RecentPlaceholder || !IniCanHold(encoding, node->FileName)) {
            continue;
        }
        ++n;
        ini.WriteString(RecentSection, RecentFileKey(n), node->FileName);
    }
    ini.WriteInteger(RecentSection, "Count", n);
    ini.UpdateFile();
}

} // namespace vel
