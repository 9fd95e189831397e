/*
 * Splits and rebuilds paths by searching bytes for this system's separators. ExtractFilePath and
 * ExtractFileName split at the last separator. ExtractFileExt and ChangeFileExt share
 * ExtensionStart, where an extension begins only at a "." that comes after every separator.
 * FormatS puts the same Arg in place of every "%s".
 */
#include "platform/SysUtils.h"

#include <string_view>

namespace vel {

namespace {

#ifdef _WIN32
// On Windows a drive colon also ends the folder part, so "C:x.txt" splits into "C:" and "x.txt".
constexpr const char* Separators = "\\/:";
constexpr const char* ExtensionOrSeparators = ".\\/:";
#else
constexpr const char* Separators = "/";
constexpr const char* ExtensionOrSeparators = "./";
#endif

bool IsSeparator(char C) {
    return std::string_view(Separators).find(C) != std::string_view::npos;
}

// Position of the last separator, or npos.
std::string::size_type LastSeparator(const std::string& FileName) {
    return FileName.find_last_of(Separators);
}

// Position of the "." that starts the extension, or npos.
std::string::size_type ExtensionStart(const std::string& FileName) {
    // Dots and separators are searched for together, so whichever comes last is found, and only a
    // dot there starts an extension: "dir.d/file" finds "/" and has none, while "a/b.txt" finds
    // the "." at 3.
    const auto i = FileName.find_last_of(ExtensionOrSeparators);
    if (i == std::string::npos || FileName[i] != '.') {
        return std::string::npos;
    }
    return i;
}

} // namespace

std::string ExtractFilePath(const std::string& FileName) {
    const auto i = LastSeparator(FileName);
    // The separator is kept, so a name can be appended directly; "/x" gives "/".
    return i == std::string::npos ? std::string() : FileName.substr(0, i + 1);
}

std::string ExtractFileName(const std::string& FileName) {
    const auto i = LastSeparator(FileName);
    // With no separator, the whole string is the name.
    return i == std::string::npos ? FileName : FileName.substr(i + 1);
}

std::string ExtractFileExt(const std::string& FileName) {
    const auto i = ExtensionStart(FileName);
    return i == std::string::npos ? std::string() : FileName.substr(i);
}

std::string IncludeTrailingPathDelimiter(const std::string& Dir) {
    // An empty Dir becomes PathDelim alone.
    return !Dir.empty() && IsSeparator(Dir.back()) ? Dir : Dir + PathDelim;
}

std::string ChangeFileExt(const std::string& FileName, const std::string& Extension) {
    const auto i = ExtensionStart(FileName);
    // "a/b.txt" with ".ini" gives "a/b.ini", and "a.d/b" with ".ini" gives "a.d/b.ini".
    return (i == std::string::npos ? FileName : FileName.substr(0, i)) + Extension;
}

std::string FormatS(const std::string& Format, const std::string& Arg) {
    std::string result;
    result.reserve(Format.size() + Arg.size());
    for (std::string::size_type i = 0; i < Format.size(); ++i) {
        // A "%" before any other character, or at the end, is copied as it is. So "%%s" copies the
        // first "%" and then puts Arg in place of the "%s".
        if (Format[i] == '%' && i + 1 < Format.size() && Format[i + 1] == 's') {
            result += Arg;
            ++i;
        } else {
            result += Format[i];
        }
    }
    return result;
}

} // namespace vel
