/*
 * POSIX folder helpers: folder checks, creating a chain of folders, environment reads, the running
 * program's path and the settings folder. The settings folder comes from UserSettingsFolder, which
 * passes XDG_CONFIG_HOME and HOME to XdgSettingsFolder. That function uses AbsoluteFolder to
 * reject empty or relative values and to strip trailing separators before appending.
 */
#include "platform/Folders.h"
#include "platform/posix/ConfigFolder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vel {

namespace {

bool IsDirectory(const std::string& Path) {
    struct stat st {};
    return stat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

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

bool DirectoryWritable(const std::string& Dir) {
    // An empty name means the current folder.
    const std::string path = Dir.empty() ? std::string(".") : Dir;
    // Making a file needs both write and search permission on the folder.
    return IsDirectory(path) && access(path.c_str(), W_OK | X_OK) == 0;
}

bool ForceDirectories(const std::string& Dir) {
    if (Dir.empty()) {
        return false;
    }
    // Every prefix ending before a "/" (and the whole path), top down.
    for (std::string::size_type i = 1; i <= Dir.size(); ++i) {
        if (i < Dir.size() && Dir[i] != '/') {
            continue;
        }
        const std::string part = Dir.substr(0, i);
        // For "/a/b" the prefixes tried are "/", which is skipped for ending in '/', then "/a",
        // then "/a/b". A doubled separator such as "a//b" yields "a/", which is skipped the same
        // way.
        if (part.back() == '/' || IsDirectory(part)) {
            continue;
        }
        // EEXIST is tolerated, since another process may create the folder after the check. The
        // final IsDirectory still fails when a non-folder holds that name.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return IsDirectory(Dir);
}

std::string EnvironmentVariable(const std::string& Name) {
    const char* value = std::getenv(Name.c_str());
    return value != nullptr ? std::string(value) : std::string();
}

std::string ProgramFileName() {
    char buffer[PATH_MAX + 1];
    // readlink adds no terminating NUL, so only the returned n bytes are used. A failure gives an
    // empty name.
    const ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0) {
        return {};
    }
    std::string path(buffer, static_cast<std::size_t>(n));
    // When realpath fails, the path readlink gave is kept.
    if (char* real = realpath(path.c_str(), nullptr)) {
        path = real;
        free(real);
    }
    return path;
}

std::string XdgSettingsFolder(const std::string& XdgConfigHome, const std::string& Home) {
    std::optional<std::string> config = AbsoluteFolder(XdgConfigHome);
    if (!config) {
        // HOME is used only when XDG_CONFIG_HOME is not absolute. For example, "cfg" with HOME
        // "/home/u/" gives "/home/u/.config/velframe".
        if (const auto home = AbsoluteFolder(Home)) {
            config = *home + "/.config";
        }
    }
    return config ? *config + "/velframe" : std::string();
}

std::string UserSettingsFolder() {
    return XdgSettingsFolder(EnvironmentVariable("XDG_CONFIG_HOME"), EnvironmentVariable("HOME"));
}

} // namespace vel
