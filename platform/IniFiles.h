// The INI file class: plain C++ and POSIX files, no Qt.
//
// Reading: a line "[Name]" opens a section, a line "Key=Value" holds a value,
// a line starting with ";" is a comment. Section and key names match without
// regard to ASCII letter case; the first section of a name and the first key
// of a name in it count. Blanks around names and values are ignored; a value
// written between double quotes loses them (so a value with outer blanks
// survives a round trip). Both LF and CRLF line endings are read.
//
// Writing changes the one line concerned (or adds one) and keeps every other
// byte of the file: comments, blank lines, other sections and the file's
// line-ending style. Each write reaches the disk whole before the call
// returns: the new contents go to a temporary file in the same folder, which
// is flushed and renamed over the old file with its permission bits. A write
// that cannot be done leaves the file untouched and throws Exception with the
// message "<path> に書き込めません". Many values written together (TIniBatch)
// replace the file once.
//
// A writer killed before its rename leaves its temporary file behind. The
// next write of the same file that succeeds removes such files, but only while
// no other writer is at work in the folder: writers hold a shared lock on the
// folder while their temporary file exists, and the cleaning takes it
// exclusively, without waiting, so a file that another copy of the program is
// still writing is never touched.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vel {

// The largest file read: a larger one (or one that is not a regular file)
// reads as missing and cannot be written.
inline constexpr long long MaxIniFileSize = 64LL * 1024 * 1024;

class TIniFile {
public:
    // Opening touches nothing on disk; a file that does not exist is no error.
    explicit TIniFile(std::string FileName) : FFileName(std::move(FileName)) {}

    [[nodiscard]] const std::string& FileName() const { return FFileName; }

    // A signed 32-bit decimal; Default when the file, section or key is
    // missing or when the value is anything else (out of range included).
    [[nodiscard]] std::int32_t ReadInteger(const std::string& Section, const std::string& Ident,
                                           std::int32_t Default) const;
    // The value; Default only when the file, section or key is missing (an
    // empty value gives the empty text).
    [[nodiscard]] std::string ReadString(const std::string& Section, const std::string& Ident,
                                         const std::string& Default) const;
    // Every key of a section with its value, in file order, as ReadString
    // would read them (a repeated key appears each time; the first counts).
    [[nodiscard]] std::vector<std::pair<std::string, std::string>>
    ReadSectionValues(const std::string& Section) const;

    void WriteInteger(const std::string& Section, const std::string& Ident, std::int32_t Value);
    // Values holding a line break cannot be stored and fail like any write.
    void WriteString(const std::string& Section, const std::string& Ident,
                     const std::string& Value);

private:
    std::string FFileName;
};

// One value to write: its section, key and text.
struct TIniValue {
    std::string Section;
    std::string Ident;
    std::string Value;
};

// Values written to one file together, replacing it once. Each write is
// checked as it is made: one that the file cannot hold writes the values
// before it (one replacement) and throws the write error. UpdateFile writes
// the others; a batch that is never updated writes nothing. Should the one
// replacement fail (a full disk), the values are written one at a time, so
// that those before the first that cannot be written are in the file, as
// single writes would leave it.
class TIniBatch {
public:
    explicit TIniBatch(std::string FileName) : FFile(std::move(FileName)) {}

    void WriteInteger(const std::string& Section, const std::string& Ident, std::int32_t Value);
    void WriteString(const std::string& Section, const std::string& Ident,
                     const std::string& Value);
    // Writes the values so far and empties the batch.
    void UpdateFile();

private:
    TIniFile FFile;
    std::vector<TIniValue> FValues;
};

// Case-insensitive equality of ASCII names (other bytes compare as they are).
[[nodiscard]] bool SameIniName(const std::string& A, const std::string& B);
// A signed 32-bit decimal integer: an optional "-", then digits; nothing else.
[[nodiscard]] bool ParseIniInteger(const std::string& Text, std::int32_t& Value);
// The contents after setting one value, as WriteString would write them.
[[nodiscard]] std::string IniWithValue(const std::string& Contents, const std::string& Section,
                                       const std::string& Ident, const std::string& Value);
// The contents after setting each value in turn, as that many calls of
// IniWithValue give them, in one pass over the text. Every value must be writable.
[[nodiscard]] std::string IniWithValues(const std::string& Contents,
                                        const std::vector<TIniValue>& Values);
// Whether a name or value can be written (no line breaks, no "=" in a key...).
[[nodiscard]] bool IniWritable(const std::string& Section, const std::string& Ident,
                               const std::string& Value);

// Replaces a file's contents whole or not at all (see above); throws the write error.
void WriteFileAtomically(const std::string& FileName, const std::string& Contents);
// Whether a name in a folder is that of a temporary copy made while writing
// the file FileName (its name, without the folder): a dot, the name's first
// 100 bytes, a dot and six letters or digits.
[[nodiscard]] bool IsTemporaryFileOf(const std::string& Candidate, const std::string& FileName);

} // namespace vel
