// Folders, the environment and the program's own file on Windows, by the W
// functions; paths are UTF-8 inside.
#include "platform/Folders.h"

#include "platform/win32/ConfigFolder.h"
#include "platform/win32/Utf.h"

#include <windows.h>

namespace vel {

namespace {

bool IsSeparator(char C) {
    return C == '\\' || C == '/';
}

bool IsDirectory(const std::string& Path) {
    const DWORD attributes = GetFileAttributesW(Widen(Path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// "C:\..." or "\\server\share\...".
bool IsAbsolute(const std::string& Path) {
    const bool drive = Path.size() >= 3 && Path[1] == ':' && IsSeparator(Path[2]) &&
                       ((Path[0] >= 'A' && Path[0] <= 'Z') || (Path[0] >= 'a' && Path[0] <= 'z'));
    const bool unc = Path.size() >= 3 && IsSeparator(Path[0]) && IsSeparator(Path[1]);
    return drive || unc;
}

} // namespace

bool DirectoryWritable(const std::string& Dir) {
    std::string path = Dir.empty() ? std::string(".") : Dir;
    if (!IsDirectory(path)) {
        return false;
    }
    if (!IsSeparator(path.back())) {
        path += '\\';
    }
    // Permissions on Windows are lists of rights: the one answer is to try.
    // The probe is gone again when its handle closes.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::wstring probe = Widen(path) + L".velframe-probe-" +
                                   std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(attempt);
        const HANDLE file = CreateFileW(
            probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            return false;
        }
    }
    return false;
}

bool ForceDirectories(const std::string& Dir) {
    if (Dir.empty()) {
        return false;
    }
    // Every prefix ending before a separator (and the whole path), top down;
    // a drive ("C:") and the server and share of "\\server\share" are there already.
    std::string::size_type first = 1;
    if (Dir.size() >= 2 && IsSeparator(Dir[0]) && IsSeparator(Dir[1])) {
        const auto server = Dir.find_first_of("\\/", 2);
        first = server == std::string::npos ? Dir.size() : Dir.find_first_of("\\/", server + 1);
        if (first == std::string::npos) {
            return IsDirectory(Dir);
        }
    }
    for (std::string::size_type i = first; i <= Dir.size(); ++i) {
        if (i < Dir.size() && !IsSeparator(Dir[i])) {
            continue;
        }
        const std::string part = Dir.substr(0, i);
        if (IsSeparator(part.back()) || part.back() == ':' || IsDirectory(part)) {
            continue;
        }
        if (!CreateDirectoryW(Widen(part).c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            return false;
        }
    }
    return IsDirectory(Dir);
}

std::string EnvironmentVariable(const std::string& Name) {
    const std::wstring name = Widen(Name);
    std::wstring value(256, L'\0');
    for (;;) {
        const DWORD n =
            GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) {
            return {};
        }
        if (n < value.size()) {
            value.resize(n);
            return Narrow(value);
        }
        value.resize(n); // n counts the final NUL when the buffer is too small
    }
}

std::string ProgramFileName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) {
            return {};
        }
        if (n < path.size()) {
            path.resize(n);
            return Narrow(path);
        }
        path.resize(path.size() * 2); // cut short: a longer path than the buffer
    }
}

std::string AppDataSettingsFolder(const std::string& AppData) {
    if (!IsAbsolute(AppData)) {
        return {};
    }
    std::string folder = AppData;
    while (folder.size() > 3 && IsSeparator(folder.back())) {
        folder.pop_back();
    }
    if (!IsSeparator(folder.back())) {
        folder += '\\';
    }
    return folder + "VelFrame";
}

std::string UserSettingsFolder() {
    return AppDataSettingsFolder(EnvironmentVariable("APPDATA"));
}

} // namespace vel
