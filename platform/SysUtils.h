// The run-time library's exception classes and path helpers. Paths are UTF-8
// byte strings; "/" separates folders, and on Windows "\\" too (and ":" ends
// a drive). UTF-8 continuation bytes never equal these or ".", so the byte
// searches below never split a character.
#pragma once

#include <string>
#include <utility>

namespace vel {

// The library's exception class: every error the program reports carries a message.
class Exception {
public:
    explicit Exception(std::string Msg) : Message(std::move(Msg)) {}
    virtual ~Exception() = default;
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    std::string Message;
};

// Silent exception: ends a handler without any report.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

// The separator that joins folder and name on this system.
#ifdef _WIN32
inline constexpr char PathDelim = '\\';
#else
inline constexpr char PathDelim = '/';
#endif

// Whether names that differ only in the case of the letters a to z name the
// same file: on Windows they do, on Linux they are different files.
#ifdef _WIN32
inline constexpr bool FileNamesIgnoreCase = true;
#else
inline constexpr bool FileNamesIgnoreCase = false;
#endif

// The folder part of a path: up to and including the last separator.
[[nodiscard]] std::string ExtractFilePath(const std::string& FileName);
// The file-name part of a path: everything after the last separator.
[[nodiscard]] std::string ExtractFileName(const std::string& FileName);
// The extension: from the last "." after the last separator; empty when there is none.
[[nodiscard]] std::string ExtractFileExt(const std::string& FileName);
// The folder with one separator at its end, ready to have a name appended.
[[nodiscard]] std::string IncludeTrailingPathDelimiter(const std::string& Dir);
// The path with its extension replaced by Extension, or Extension appended when it has none.
[[nodiscard]] std::string ChangeFileExt(const std::string& FileName, const std::string& Extension);

// Replaces each "%s" of Format by the next argument, in order.
[[nodiscard]] std::string FormatS(const std::string& Format, const std::string& Arg);

} // namespace vel
