// The user's settings folder on Windows.
#pragma once

#include <string>

namespace vel {

// "<AppData>\VelFrame" for an absolute AppData ("C:\..." or "\\server\..."),
// trailing separators dropped; empty otherwise.
[[nodiscard]] std::string AppDataSettingsFolder(const std::string& AppData);

} // namespace vel
