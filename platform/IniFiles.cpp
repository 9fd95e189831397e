#include "platform/IniFiles.h"

#include "platform/SysUtils.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace vel {

namespace {

constexpr const char* WriteErrorFormat = "%s に書き込めません";

[[noreturn]] void ThrowWriteError(const std::string& FileName) {
    throw Exception(FormatS(WriteErrorFormat, FileName));
}

bool IsBlank(char C) {
    return C == ' ' || C == '\t' || C == '\r';
}

std::string_view Trim(std::string_view S) {
    while (!S.empty() && IsBlank(S.front())) {
        S.remove_prefix(1);
    }
    while (!S.empty() && IsBlank(S.back())) {
        S.remove_suffix(1);
    }
    return S;
}

char Upper(char C) {
    return C >= 'a' && C <= 'z' ? static_cast<char>(C - 0x20) : C;
}

bool SameName(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) {
        return false;
    }
    for (std::size_t i = 0; i < A.size(); ++i) {
        if (Upper(A[i]) != Upper(B[i])) {
            return false;
        }
    }
    return true;
}

// One line of the file: [Begin, End) is its text without the line ending,
// Next is where the following line starts.
struct TLine {
    std::size_t Begin;
    std::size_t End;
    std::size_t Next;
};

enum class TLineKind { Other, Section, Key };

struct TParsedLine {
    TLineKind Kind = TLineKind::Other;
    std::string_view Name;
    std::size_t ValueBegin = 0; // just after "=" (key lines), as an offset in the file
};

TParsedLine Parse(const std::string& Text, const TLine& Line) {
    const std::string_view line(Text.data() + Line.Begin, Line.End - Line.Begin);
    const std::string_view body = Trim(line);
    TParsedLine parsed;
    if (body.empty() || body.front() == ';') {
        return parsed;
    }
    if (body.front() == '[') {
        const auto close = body.find(']');
        parsed.Kind = TLineKind::Section;
        parsed.Name = Trim(body.substr(1, close == std::string_view::npos ? body.npos : close - 1));
        return parsed;
    }
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
        return parsed;
    }
    parsed.Name = Trim(line.substr(0, eq));
    if (parsed.Name.empty()) {
        return parsed;
    }
    parsed.Kind = TLineKind::Key;
    parsed.ValueBegin = Line.Begin + eq + 1;
    return parsed;
}

// Calls F(line, parsed) for each line; a byte-order mark before the first line is skipped.
template <class F> void ForEachLine(const std::string& Text, F&& Fn) {
    std::size_t pos = Text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (pos < Text.size()) {
        const auto lf = Text.find('\n', pos);
        TLine line{pos, lf == std::string::npos ? Text.size() : lf,
                   lf == std::string::npos ? Text.size() : lf + 1};
        if (line.End > line.Begin && Text[line.End - 1] == '\r' && lf != std::string::npos) {
            --line.End;
        }
        if (!Fn(line, Parse(Text, line))) {
            return;
        }
        pos = line.Next;
    }
}

std::string Unquote(std::string_view Value) {
    if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"') {
        Value = Value.substr(1, Value.size() - 2);
    }
    return std::string(Value);
}

std::string ValueOf(const std::string& Text, const TLine& Line, const TParsedLine& Parsed) {
    return Unquote(
        Trim(std::string_view(Text.data() + Parsed.ValueBegin, Line.End - Parsed.ValueBegin)));
}

// Where a key is, or where its section is, in the file's text.
struct TLookup {
    bool SectionFound = false;
    std::size_t SectionEnd = 0; // Next of the section's last non-blank line
    bool SectionEndHasEol = true;
    bool KeyFound = false;
    TLine KeyLine{};
    TParsedLine KeyParsed;
};

TLookup Find(const std::string& Text, const std::string& Section, const std::string& Ident) {
    TLookup found;
    bool inSection = false;
    ForEachLine(Text, [&](const TLine& line, const TParsedLine& parsed) {
        if (parsed.Kind == TLineKind::Section) {
            if (inSection) {
                return false; // only the first section of the name counts
            }
            if (SameName(parsed.Name, Section)) {
                inSection = true;
                found.SectionFound = true;
                found.SectionEnd = line.Next;
                found.SectionEndHasEol = line.Next > line.End;
            }
            return true;
        }
        if (!inSection) {
            return true;
        }
        if (!Trim(std::string_view(Text.data() + line.Begin, line.End - line.Begin)).empty()) {
            found.SectionEnd = line.Next;
            found.SectionEndHasEol = line.Next > line.End;
        }
        if (parsed.Kind == TLineKind::Key && SameName(parsed.Name, Ident)) {
            found.KeyFound = true;
            found.KeyLine = line;
            found.KeyParsed = parsed;
            return false;
        }
        return true;
    });
    return found;
}

// The whole file; false when it cannot be read (Error then holds errno). Only
// a regular file of at most MaxIniFileSize bytes is read: a pipe or a device
// would block or never end, and a video chosen by mistake is no settings file.
bool ReadWholeFile(const std::string& FileName, std::string& Text, int& Error) {
    Text.clear();
    const int fd = open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        Error = errno;
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MaxIniFileSize) {
        Error = EINVAL;
        close(fd);
        return false;
    }
    Text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            Error = errno;
            close(fd);
            Text.clear();
            return false;
        }
        if (n == 0) {
            break;
        }
        if (Text.size() + static_cast<std::size_t>(n) > static_cast<std::size_t>(MaxIniFileSize)) {
            Error = EFBIG; // grown while being read
            close(fd);
            Text.clear();
            return false;
        }
        Text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return true;
}

std::string ReadText(const std::string& FileName) {
    std::string text;
    int error = 0;
    (void)ReadWholeFile(FileName, text, error); // an unreadable file reads as a missing one
    return text;
}

// The file's line ending: that of its first line, LF for a file without one.
std::string LineEnding(const std::string& Text) {
    const auto lf = Text.find('\n');
    return lf != std::string::npos && lf > 0 && Text[lf - 1] == '\r' ? "\r\n" : "\n";
}

// A value with outer blanks, or one that would read as quoted, is written between quotes.
std::string QuoteValue(const std::string& Value) {
    const bool outerBlank = !Value.empty() && (IsBlank(Value.front()) || IsBlank(Value.back()));
    const bool quoted = Value.size() >= 2 && Value.front() == '"' && Value.back() == '"';
    return outerBlank || quoted ? "\"" + Value + "\"" : Value;
}

bool HasLineBreak(const std::string& S) {
    return S.find_first_of("\r\n") != std::string::npos;
}

// Writes all of Data to Fd; false on any error.
bool WriteAll(int Fd, const std::string& Data) {
    std::size_t done = 0;
    while (done < Data.size()) {
        const ssize_t n = write(Fd, Data.data() + done, Data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool SameIniName(const std::string& A, const std::string& B) {
    return SameName(A, B);
}

bool ParseIniInteger(const std::string& Text, std::int32_t& Value) {
    if (Text.empty() || (Text[0] != '-' && (Text[0] < '0' || Text[0] > '9'))) {
        return false;
    }
    std::int32_t v = 0;
    const char* end = Text.data() + Text.size();
    const auto [ptr, ec] = std::from_chars(Text.data(), end, v);
    if (ec != std::errc() || ptr != end) {
        return false;
    }
    Value = v;
    return true;
}

bool IniWritable(const std::string& Section, const std::string& Ident, const std::string& Value) {
    const std::string_view ident = Trim(Ident);
    return !HasLineBreak(Section) && !HasLineBreak(Ident) && !HasLineBreak(Value) &&
           Section.find(']') == std::string::npos && Trim(Section).size() == Section.size() &&
           !ident.empty() && ident.size() == Ident.size() && Ident.find('=') == std::string::npos &&
           Ident.front() != '[' && Ident.front() != ';';
}

std::string IniWithValue(const std::string& Contents, const std::string& Section,
                         const std::string& Ident, const std::string& Value) {
    const TLookup found = Find(Contents, Section, Ident);
    const std::string value = QuoteValue(Value);
    const std::string eol = LineEnding(Contents);
    std::string out;
    out.reserve(Contents.size() + Section.size() + Ident.size() + value.size() + 8);
    if (found.KeyFound) {
        // The key's line keeps everything up to its value and its line ending.
        std::size_t keep = found.KeyParsed.ValueBegin;
        while (keep < found.KeyLine.End && (Contents[keep] == ' ' || Contents[keep] == '\t')) {
            ++keep;
        }
        out.append(Contents, 0, keep);
        out += value;
        out.append(Contents, found.KeyLine.End);
    } else if (found.SectionFound) {
        out.append(Contents, 0, found.SectionEnd);
        if (!found.SectionEndHasEol) {
            out += eol;
        }
        out += Ident + "=" + value + eol;
        out.append(Contents, found.SectionEnd);
    } else {
        out = Contents;
        if (!out.empty() && out.back() != '\n') {
            out += eol;
        }
        out += "[" + Section + "]" + eol + Ident + "=" + value + eol;
    }
    return out;
}

std::int32_t TIniFile::ReadInteger(const std::string& Section, const std::string& Ident,
                                   std::int32_t Default) const {
    const std::string text = ReadText(FFileName);
    const TLookup found = Find(text, Section, Ident);
    if (!found.KeyFound) {
        return Default;
    }
    std::int32_t value = 0;
    return ParseIniInteger(ValueOf(text, found.KeyLine, found.KeyParsed), value) ? value : Default;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const {
    const std::string text = ReadText(FFileName);
    const TLookup found = Find(text, Section, Ident);
    return found.KeyFound ? ValueOf(text, found.KeyLine, found.KeyParsed) : Default;
}

std::vector<std::pair<std::string, std::string>>
TIniFile::ReadSectionValues(const std::string& Section) const {
    const std::string text = ReadText(FFileName);
    std::vector<std::pair<std::string, std::string>> values;
    bool inSection = false;
    ForEachLine(text, [&](const TLine& line, const TParsedLine& parsed) {
        if (parsed.Kind == TLineKind::Section) {
            if (inSection) {
                return false;
            }
            inSection = SameName(parsed.Name, Section);
        } else if (inSection && parsed.Kind == TLineKind::Key) {
            values.emplace_back(std::string(parsed.Name), ValueOf(text, line, parsed));
        }
        return true;
    });
    return values;
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Ident,
                            std::int32_t Value) {
    WriteString(Section, Ident, std::to_string(Value));
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident,
                           const std::string& Value) {
    if (!IniWritable(Section, Ident, Value)) {
        ThrowWriteError(FFileName);
    }
    std::string text;
    int error = 0;
    if (!ReadWholeFile(FFileName, text, error) && error != ENOENT) {
        ThrowWriteError(FFileName); // what the file holds cannot be kept
    }
    WriteFileAtomically(FFileName, IniWithValue(text, Section, Ident, Value));
}

void WriteFileAtomically(const std::string& FileName, const std::string& Contents) {
    // A link is followed: the file it names is replaced and the link stays.
    std::string target = FileName;
    struct stat st {};
    if (lstat(FileName.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = realpath(FileName.c_str(), nullptr);
        if (real == nullptr) {
            ThrowWriteError(FileName);
        }
        target = real;
        free(real);
    }
    bool exists = false;
    if (stat(target.c_str(), &st) == 0) {
        exists = true;
        // A read-only file is never replaced, whoever runs the program.
        if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            ThrowWriteError(FileName);
        }
        const int probe = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (probe < 0) {
            ThrowWriteError(FileName);
        }
        close(probe);
    } else if (errno != ENOENT) {
        ThrowWriteError(FileName);
    }

    std::string folder = ExtractFilePath(target);
    if (folder.empty()) {
        folder = "./";
    }
    std::string temp = folder + "." + ExtractFileName(target).substr(0, 100) + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        ThrowWriteError(FileName);
    }
    mode_t mode = 0;
    if (exists) {
        mode = st.st_mode & 07777;
        (void)!fchown(fd, st.st_uid, st.st_gid); // best effort: keep the owner when allowed
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    const bool written = fchmod(fd, mode) == 0 && WriteAll(fd, Contents) && fsync(fd) == 0;
    if (close(fd) != 0 || !written || rename(temp.c_str(), target.c_str()) != 0) {
        unlink(temp.c_str());
        ThrowWriteError(FileName);
    }
    // Make the rename itself durable.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)fsync(dir);
        close(dir);
    }
}

} // namespace vel
