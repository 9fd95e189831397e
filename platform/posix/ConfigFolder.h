// The user's configuration folder on Linux, by the XDG base directory rules.
#pragma once

#include <string>

namespace vel {

// "<XdgConfigHome>/velframe", else "<Home>/.config/velframe"; only absolute
// folders count (trailing separators dropped). Empty with neither.
[[nodiscard]] std::string XdgSettingsFolder(const std::string& XdgConfigHome,
                                            const std::string& Home);

} // namespace vel
