#include "platform/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace vel {

namespace {

bool IsDirectory(const std::string& Path) {
    struct stat st {};
    return stat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool DirectoryWritable(const std::string& Dir) {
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
        if (part.back() == '/' || IsDirectory(part)) {
            continue;
        }
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return IsDirectory(Dir);
}

std::string GetEnvironmentVariable(const std::string& Name) {
    const char* value = std::getenv(Name.c_str());
    return value != nullptr ? std::string(value) : std::string();
}

} // namespace vel
