// The frame's recent layout files list and its section "Cfg" in the settings file.
#include "UnitFrame/SettingsLocation.h"
#include "UnitFrame/UnitFrame.h"
#include "layout/RecentFiles.h"
#include "platform/IniFiles.h"

namespace vel {

namespace {

// The list that section "Cfg" of a settings file holds, head first: what
// adding its names with AddRecentFile gives, placeholder entries included.
std::vector<std::string> StoredRecentNames(const TIniFile& Ini) {
    const std::int32_t count = Ini.ReadInteger(RecentSection, "Count", 0);
    if (count <= 0) {
        return {};
    }
    return RecentListAfterAdding(RecentNamesToAdd(count, Ini.ReadSectionValues(RecentSection)));
}

} // namespace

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
    std::vector<std::string> names = StoredRecentNames(TIniFile(FileName));
    // The nodes of an earlier reading are freed, not dropped.
    FreeRecentFiles(RecentFiles);
    // The list that AddRecentFile gives for each name in turn, built in one pass.
    TCfgFiles* tail = nullptr;
    for (std::string& name : names) {
        auto* node = new TCfgFiles{tail, nullptr, std::move(name)};
        (tail != nullptr ? tail->Next : RecentFiles) = node;
        tail = node;
    }
}

void TFormFrame::WriteRecentFiles(const std::string& FileName) {
    std::vector<std::string> own;
    for (const TCfgFiles* node = RecentFiles; node != nullptr; node = node->Next) {
        own.push_back(node->FileName);
    }
    // Another copy of the program in the same folder may have ended since this
    // one read the list: the entries it added are kept, after this copy's.
    const TIniFile stored(FileName);
    const std::vector<std::string> names = MergeRecentLists(own, StoredRecentNames(stored));
    TIniBatch ini(FileName); // the whole list replaces the file once
    // The file may have been given another encoding since a name was added.
    const TTextEncoding encoding = stored.Encoding();
    std::int32_t n = 0;
    for (const std::string& name : names) {
        if (!IniCanHold(encoding, name)) {
            continue;
        }
        ++n;
        ini.WriteString(RecentSection, RecentFileKey(n), name);
    }
    ini.WriteInteger(RecentSection, "Count", n);
    ini.UpdateFile();
}

} // namespace vel
