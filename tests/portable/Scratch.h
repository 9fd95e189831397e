// A scratch folder for a test, removed with everything in it at the end, and
// whole files read and written as bytes. Paths are UTF-8, as the program's.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace check {

class TScratch {
public:
    // A new folder in the system's temporary folder; Name (UTF-8, any
    // characters the system allows) is part of its name.
    explicit TScratch(const std::string& Name = "velframe");
    ~TScratch();
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;

    // The folder, with a separator at its end.
    [[nodiscard]] const std::string& Folder() const { return FFolder; }
    // A path in the folder.
    [[nodiscard]] std::string Path(const std::string& Name) const { return FFolder + Name; }

private:
    std::string FFolder;
};

// The path as the system takes it, from UTF-8.
std::filesystem::path SystemPath(const std::string& Path);
// The file's bytes; "<missing>" when it cannot be read.
std::string ReadBytes(const std::string& Path);
void WriteBytes(const std::string& Path, const std::string& Bytes);
// The names of the files in a folder, sorted, hidden ones included.
std::vector<std::string> FilesIn(const std::string& Folder);
// Makes a file read-only (the read-only attribute on Windows, mode 0444 elsewhere).
void MakeReadOnly(const std::string& Path);

} // namespace check
