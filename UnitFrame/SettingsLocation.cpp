#include "UnitFrame/SettingsLocation.h"

#include "UnitFrame/UnitFrame.h"
#include "platform/Folders.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

#include <optional>

namespace vel {

namespace {

// An absolute folder without its trailing separators ("/" gives ""), ready to
// have "/name" appended; nothing when the folder is empty or relative.
std::optional<std::string> AbsoluteFolder(const std::string& Dir) {
    if (Dir.empty() || Dir.front() != '/') {
        return std::nullopt;
    }
    std::string d = Dir;
    while (!d.empty() && d.back() == '/') {
        d.pop_back();
    }
    return d;
}

} // namespace

std::string ChooseSettingsFile(const std::string& ExeName, bool ProgramFolderWritable,
                               const std::string& XdgConfigHome, const std::string& Home) {
    if (ProgramFolderWritable) {
        return SettingsFilePath(ExeName);
    }
    std::optional<std::string> config = AbsoluteFolder(XdgConfigHome);
    if (!config) {
        if (const auto home = AbsoluteFolder(Home)) {
            config = *home + "/.config";
        }
    }
    if (!config) {
        return SettingsFilePath(ExeName);
    }
    return *config + "/velframe/velframe.ini";
}

std::string ProgramSettingsFile() {
    const std::string exe = Application->ExeName();
    return ChooseSettingsFile(exe, DirectoryWritable(ExtractFilePath(exe)),
                              GetEnvironmentVariable("XDG_CONFIG_HOME"),
                              GetEnvironmentVariable("HOME"));
}

void PrepareSettingsFolder(const std::string& SettingsFile) {
    const std::string dir = ExtractFilePath(SettingsFile);
    if (!dir.empty()) {
        (void)ForceDirectories(dir);
    }
}

} // namespace vel
