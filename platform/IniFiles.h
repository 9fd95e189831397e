// The INI file class: plain C++, no Qt; the files themselves are read and
// replaced through platform/Files.h.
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
// A writer killed before its rename may leave its temporary file behind; a
// later write of the same file removes it when no other writer is at work.
//
// Encodings (platform/TextEncoding.h): a file is read in the encoding its
// bytes show and written back in it, a byte-order mark kept. A UTF-16 file
// (with its byte-order mark, as Notepad saves "Unicode") stays UTF-16; a file
// that is not valid UTF-8 is read in the system's ANSI code page, as the
// system's own profile functions read it, and names and values are written
// into it in that code page. A name or value that the file's encoding cannot
// hold is never written altered: the write fails like one with a line break.
// A new file is UTF-8.
#pragma once

#include "platform/Files.h"
#include "platform/IniText.h"
#include "platform/TextEncoding.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vel {

class TIniFile {
public:
    // Opening touches nothing on disk; a file that does not exist is no error.
    explicit TIniFile(std::string FileName) : FFileName(std::move(FileName)) {}

    [[nodiscard]] const std::string& FileName() const { return FFileName; }
    // The encoding the file is in now (UTF-8 for a file that does not exist,
    // as it would be written).
    [[nodiscard]] TTextEncoding Encoding() const;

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
    // Values holding a line break, or a character that the file's encoding
    // cannot hold, cannot be stored and fail like any write.
    void WriteString(const std::string& Section, const std::string& Ident,
                     const std::string& Value);

private:
    std::string FFileName;
};

// Values written to one file together, replacing it once. Each write is
// checked as it is made: one that the file cannot hold writes the values
// before it (one replacement) and throws the write error. UpdateFile writes
// the others; a batch that is never updated writes nothing. Should the one
// replacement fail (a full disk), the values are written one at a time, so
// that those before the first that cannot be written are in the file, as
// single writes would leave it. A value that the file's encoding cannot hold
// shows when the batch is updated: the values before it are written (one
// replacement) and UpdateFile throws the write error.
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

// Whether a file in Encoding can hold the text as a name or value: UTF-8
// files hold valid UTF-8 (any bytes with a byte-order mark, and where names
// are bytes), UTF-16 files valid UTF-8, ANSI files what the system's ANSI
// code page has a form for.
[[nodiscard]] bool IniCanHold(TTextEncoding Encoding, const std::string& Text);

} // namespace vel
