/*
 * Builds the write-error message and the names of the temporary copies made while replacing a
 * file. TemporaryFilePattern gives a pattern ending in six X's, and IsTemporaryFileOf recognises a
 * name built on that pattern for the same file name.
 */
#include "platform/Files.h"

#include "platform/SysUtils.h"

#include <algorithm>

namespace vel {

namespace {

constexpr const char* WriteErrorFormat = "%s に書き込めません";
constexpr std::string::size_type TemporaryNameBytes = 100;

std::string TemporaryPrefix(const std::string& FileName) {
    // Only the first 100 bytes of the name are kept, which bounds the temporary name's length, so
    // a UTF-8 character may be cut.
    return "." + FileName.substr(0, TemporaryNameBytes) + ".";
}

} // namespace

std::string WriteErrorMessage(const std::string& FileName) {
    return FormatS(WriteErrorFormat, FileName);
}

void ThrowWriteError(const std::string& FileName) {
    throw Exception(WriteErrorMessage(FileName));
}

bool IsTemporaryFileOf(const std::string& Candidate, const std::string& FileName) {
    const std::string prefix = TemporaryPrefix(FileName);
    const auto alnum = [](char C) {
        return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9');
    };
    // The length must be exactly the prefix plus six: for "a.ini", ".a.ini.Ab12Cd" matches, while
    // ".a.ini.Ab12C" or ".a.ini.Ab_2Cd" does not.
    return Candidate.size() == prefix.size() + 6 &&
           Candidate.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(Candidate.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                       Candidate.end(), alnum);
}

std::string TemporaryFilePattern(const std::string& Folder, const std::string& FileName) {
    return Folder + TemporaryPrefix(FileName) + "XXXXXX";
}

} // namespace vel
