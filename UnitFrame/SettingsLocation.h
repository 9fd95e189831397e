// Where the program keeps its settings file.
#pragma once

#include <string>

namespace vel {

// The settings file of a program: beside the program (its name with ".ini")
// when the program's folder can be written; otherwise, as for a system-wide
// install, "velframe.ini" in the user's settings folder (UserSettingsFolder
// of platform/Folders.h); with no such folder, the file stays beside the program.
[[nodiscard]] std::string ChooseSettingsFile(const std::string& ExeName, bool ProgramFolderWritable,
                                             const std::string& UserFolder);

// The settings file of the running program, by the rule above.
[[nodiscard]] std::string ProgramSettingsFile();

// Makes the folder of a settings file before it is first written. Failure is
// left for the write to report.
void PrepareSettingsFolder(const std::string& SettingsFile);

} // namespace vel
