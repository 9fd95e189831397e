// Folders and the environment, as the operating system has them; no Qt, no OS header.
#pragma once

#include <string>

namespace vel {

// Whether new files can be made in the folder Dir by this process (its
// permissions, its file system mounted read-only or not). False when Dir does
// not exist. A privileged process passes every permission check.
[[nodiscard]] bool DirectoryWritable(const std::string& Dir);

// Makes the folder Dir and every missing folder above it, each readable by
// its owner only (mode 0700). True when Dir exists as a folder afterwards.
bool ForceDirectories(const std::string& Dir);

// The value of an environment variable; empty when it is not set.
[[nodiscard]] std::string EnvironmentVariable(const std::string& Name);

// The running program's file with its full path; empty when it cannot be found.
[[nodiscard]] std::string ProgramFileName();

// The folder for this program's settings in the user's own space, for when
// they cannot live beside the program: "$XDG_CONFIG_HOME/velframe", else
// "$HOME/.config/velframe" on Linux; "%APPDATA%\VelFrame" on Windows. Empty
// when the environment names no absolute folder.
[[nodiscard]] std::string UserSettingsFolder();

} // namespace vel
