/*
 * Puts the settings file beside the program or in the user's settings folder, and makes that
 * file's folder before the file is first written.
 */
#include "UnitFrame/SettingsLocation.h"

#include "UnitFrame/UnitFrame.h"
#include "platform/Folders.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

namespace vel {

std::string ChooseSettingsFile(const std::string& ExeName, bool ProgramFolderWritable,
                               const std::string& UserFolder) {
    // An empty user folder falls back to the program's own folder, even when that folder cannot be
    // written.
    if (ProgramFolderWritable || UserFolder.empty()) {
        return SettingsFilePath(ExeName);
    }
    return IncludeTrailingPathDelimiter(UserFolder) + "velframe.ini";
}

std::string ProgramSettingsFile() {
    const std::string exe = Application->ExeName();
    return ChooseSettingsFile(exe, DirectoryWritable(ExtractFilePath(exe)), UserSettingsFolder());
}

void PrepareSettingsFolder(const std::string& SettingsFile) {
    const std::string dir = ExtractFilePath(SettingsFile);
    if (!dir.empty()) {
        (void)ForceDirectories(dir);
    }
}

} // namespace vel
