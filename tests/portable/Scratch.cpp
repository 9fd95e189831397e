/*
 * Gives each test its own uniquely named folder under the system's temporary folder, and removes
 * it with everything in it when the TScratch is destroyed; the free functions read, write, list
 * and lock files by path. Every path is held as UTF-8 in a std::string. SystemPath turns it into a
 * filesystem path through u8string, and Utf8 turns it back, so names outside ASCII reach the
 * system intact on Windows too.
 */
#include "Scratch.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>

namespace check {

namespace fs = std::filesystem;

namespace {

std::string Utf8(const fs::path& Path) {
    const std::u8string text = Path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

fs::path SystemPath(const std::string& Path) {
    return fs::path(std::u8string(Path.begin(), Path.end()));
}

TScratch::TScratch(const std::string& Name) {
    std::random_device device;
    std::mt19937_64 random(
        device() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Draws new numbers until create_directory reports that it made the folder; false means a
    // folder of that name already existed.
    for (;;) {
        const fs::path folder = fs::temp_directory_path() /
                                SystemPath(Name + "-" + std::to_string(random() % 1000000000));
        if (fs::create_directory(folder)) {
            // The trailing separator lets Path append a name directly.
            FFolder = Utf8(folder) + static_cast<char>(fs::path::preferred_separator);
            return;
        }
    }
}

TScratch::~TScratch() {
    // The error_code overloads keep the destructor from throwing, even when the folder is already
    // gone.
    std::error_code ignored;
    // Windows deletes no read-only file.
    for (const auto& entry : fs::recursive_directory_iterator(SystemPath(FFolder), ignored)) {
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
    fs::remove_all(SystemPath(FFolder), ignored);
}

std::string ReadBytes(const std::string& Path) {
    std::ifstream file(SystemPath(Path), std::ios::binary);
    if (!file) {
        return "<missing>";
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& Path, const std::string& Bytes) {
    std::ofstream file(SystemPath(Path), std::ios::binary | std::ios::trunc);
    file.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

std::vector<std::string> FilesIn(const std::string& Folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(SystemPath(Folder))) {
        names.push_back(Utf8(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

void MakeReadOnly(const std::string& Path) {
    fs::permissions(SystemPath(Path),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

} // namespace check
