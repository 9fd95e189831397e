// Whole files read and replaced: what the INI files need of the operating
// system. Paths are UTF-8; no Qt, no OS header.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vel {

// The largest file read: a larger one (or one that is not a regular file)
// reads as missing and cannot be written.
inline constexpr long long MaxIniFileSize = 64LL * 1024 * 1024;

enum class TReadResult {
    Read,      // Text holds the whole file
    Missing,   // there is no such file
    Unreadable // it exists but cannot be read whole (a folder, a device, too large...)
};

// The whole of a regular file of at most MaxIniFileSize bytes into Text
// (empty unless Read). A pipe or a device would block or never end, and a
// video chosen by mistake is no settings file.
[[nodiscard]] TReadResult ReadWholeFile(const std::string& FileName, std::string& Text);

// Replaces a file's contents whole or not at all: the new contents go to a
// temporary file in the same folder, which reaches the disk and then takes
// the old file's place with its permissions. A read-only file is never
// replaced, whoever runs the program. Throws Exception with the write error
// message (WriteErrorMessage) when the file is left as it was.
void WriteFileAtomically(const std::string& FileName, const std::string& Contents);

// "<path> に書き込めません": every write that cannot be done says this.
[[nodiscard]] std::string WriteErrorMessage(const std::string& FileName);
[[noreturn]] void ThrowWriteError(const std::string& FileName);

// Whether a name in a folder is that of a temporary copy made while writing
// the file FileName (its name, without the folder): a dot, the name's first
// 100 bytes, a dot and six letters or digits.
[[nodiscard]] bool IsTemporaryFileOf(const std::string& Candidate, const std::string& FileName);
// The name of that temporary copy's pattern: the folder, then the name as
// above with "XXXXXX" for the six letters or digits.
[[nodiscard]] std::string TemporaryFilePattern(const std::string& Folder,
                                               const std::string& FileName);

// Text in the system's ANSI code page, in which files that are not UTF-8 are
// read (as the system's own profile functions read them), and back. On
// Windows that is GetACP()'s code page; a name that the code page cannot
// hold gives none rather than a name with other characters. Where names are
// bytes (POSIX, or a Windows whose code page is UTF-8) the bytes are kept as
// they are both ways.
[[nodiscard]] std::string AnsiToUtf8(std::string_view Bytes);
[[nodiscard]] std::optional<std::string> Utf8ToAnsi(std::string_view Text);

} // namespace vel
