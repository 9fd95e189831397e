#include "platform/IniFiles.h"

#include "platform/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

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

// A file descriptor closed at the end of its scope.
struct TFd {
    int Fd;
    explicit TFd(int F) : Fd(F) {}
    ~TFd() {
        if (Fd >= 0) {
            close(Fd);
        }
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
};

// A temporary file made beside the target, removed again unless it was renamed.
struct TTempFile {
    std::string Name;
    int Fd;
    explicit TTempFile(std::string Pattern)
        : Name(std::move(Pattern)), Fd(mkostemp(Name.data(), O_CLOEXEC)) {
        if (Fd < 0) {
            Name.clear(); // nothing of ours to remove
        }
    }
    ~TTempFile() {
        if (Fd >= 0) {
            close(Fd);
        }
        if (!Name.empty()) {
            unlink(Name.c_str());
        }
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    bool Close() {
        const int fd = Fd;
        Fd = -1;
        return close(fd) == 0;
    }
    bool RenameTo(const std::string& Target) {
        if (rename(Name.c_str(), Target.c_str()) != 0) {
            return false;
        }
        Name.clear();
        return true;
    }
};

// The file that writing FileName replaces (a link is followed: the file it
// names is replaced and the link stays) and its status, if it exists.
struct TTarget {
    std::string Path;
    bool Exists = false;
    struct stat Status {};
};

// Throws the write error when the file may not be replaced.
TTarget ReplaceableTarget(const std::string& FileName) {
    TTarget target{FileName};
    struct stat st {};
    if (lstat(FileName.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = realpath(FileName.c_str(), nullptr);
        if (real == nullptr) {
            ThrowWriteError(FileName);
        }
        target.Path = real;
        free(real);
    }
    if (stat(target.Path.c_str(), &target.Status) != 0) {
        if (errno != ENOENT) {
            ThrowWriteError(FileName);
        }
        return target;
    }
    target.Exists = true;
    // A read-only file is never replaced, whoever runs the program.
    const mode_t mode = target.Status.st_mode;
    if (!S_ISREG(mode) || (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        ThrowWriteError(FileName);
    }
    const TFd probe(open(target.Path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
    if (probe.Fd < 0) {
        ThrowWriteError(FileName);
    }
    return target;
}

// The mode of the new file: the old file's, or the usual one for the umask.
mode_t NewFileMode(const TTarget& Target) {
    if (Target.Exists) {
        return Target.Status.st_mode & 07777;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writers hold a shared lock on the folder while their temporary file
// exists. Another copy's cleaning holds it exclusively only for a moment, so
// this waits a little; without the lock (a file system without locks) the
// write goes on all the same.
bool LockShared(int FolderFd) {
    if (FolderFd < 0) {
        return false;
    }
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (flock(FolderFd, LOCK_SH | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Removes the temporary files of File (a name in the folder) that writers
// killed before their rename left behind. Only when the folder's lock can be
// had exclusively at once: then no writer is between making its temporary
// file and renaming it, and every file of the pattern is abandoned. Only
// regular files of the exact pattern go; the lock is ours until the folder
// is closed.
void RemoveStaleTemporaries(int FolderFd, const std::string& File) {
    if (flock(FolderFd, LOCK_EX | LOCK_NB) != 0) {
        return; // another writer is at work here
    }
    const int listFd = openat(FolderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (dir == nullptr) {
        if (listFd >= 0) {
            close(listFd);
        }
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        struct stat st {};
        if (IsTemporaryFileOf(entry->d_name, File) &&
            fstatat(FolderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode)) {
            (void)unlinkat(FolderFd, entry->d_name, 0);
        }
    }
    closedir(dir);
}

std::string UpperName(std::string_view Name) {
    std::string upper(Name);
    for (char& c : upper) {
        c = Upper(c);
    }
    return upper;
}

// The text as a chain of lines, each with its line ending, and where each
// section's keys are: many values are set in one pass, with the result that
// IniWithValue gives for each in turn.
class TIniText {
public:
    explicit TIniText(const std::string& Contents) {
        std::size_t pos = 0;
        while (pos < Contents.size()) {
            const auto lf = Contents.find('\n', pos);
            const std::size_t next = lf == std::string::npos ? Contents.size() : lf + 1;
            Append(Contents.substr(pos, next - pos));
            pos = next;
        }
        Index();
    }

    void Set(const TIniValue& V) {
        const std::string value = QuoteValue(V.Value);
        const auto section = FSections.find(UpperName(V.Section));
        if (section == FSections.end()) {
            AddSection(V, value);
            return;
        }
        const auto key = section->second.Keys.find(UpperName(V.Ident));
        if (key != section->second.Keys.end()) {
            ReplaceValue(FLines[key->second].Text, key->second == FHead, value);
            return;
        }
        const std::string eol = LineEnding();
        std::size_t& last = section->second.Last;
        if (!EndsLine(last)) {
            FLines[last].Text += eol;
        }
        last = InsertAfter(last, V.Ident + "=" + value + eol);
        section->second.Keys.emplace(UpperName(V.Ident), last);
    }

    [[nodiscard]] std::string Text() const {
        std::size_t size = 0;
        for (std::size_t i = FHead; i != None; i = FLines[i].Next) {
            size += FLines[i].Text.size();
        }
        std::string text;
        text.reserve(size);
        for (std::size_t i = FHead; i != None; i = FLines[i].Next) {
            text += FLines[i].Text;
        }
        return text;
    }

private:
    static constexpr std::size_t None = static_cast<std::size_t>(-1);

    struct TNode {
        std::string Text; // the line with its line ending, if it has one
        std::size_t Next;
    };
    struct TSection {
        std::size_t Last; // the section's last line that is not blank
        std::unordered_map<std::string, std::size_t> Keys; // upper-case name: its first line
    };

    std::vector<TNode> FLines;
    std::size_t FHead = None;
    std::size_t FTail = None;
    // Only the first section of a name counts, by its upper-case name.
    std::unordered_map<std::string, TSection> FSections;

    // The line's bounds as ForEachLine gives them; the first line skips a byte-order mark.
    static TLine Bounds(const std::string& Text, bool First) {
        TLine line{First && Text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3U : 0U, Text.size(),
                   Text.size()};
        if (!Text.empty() && Text.back() == '\n') {
            --line.End;
            if (line.End > line.Begin && Text[line.End - 1] == '\r') {
                --line.End;
            }
        }
        return line;
    }

    std::size_t Append(std::string Line) {
        FLines.push_back({std::move(Line), None});
        const std::size_t i = FLines.size() - 1;
        (FTail == None ? FHead : FLines[FTail].Next) = i;
        FTail = i;
        return i;
    }

    std::size_t InsertAfter(std::size_t At, std::string Line) {
        FLines.push_back({std::move(Line), FLines[At].Next});
        const std::size_t i = FLines.size() - 1;
        FLines[At].Next = i;
        if (FTail == At) {
            FTail = i;
        }
        return i;
    }

    void Index() {
        TSection* current = nullptr;
        for (std::size_t i = FHead; i != None; i = FLines[i].Next) {
            const std::string& text = FLines[i].Text;
            const TLine line = Bounds(text, i == FHead);
            const TParsedLine parsed = Parse(text, line);
            if (parsed.Kind == TLineKind::Section) {
                const auto [it, added] =
                    FSections.try_emplace(UpperName(parsed.Name), TSection{i, {}});
                current = added ? &it->second : nullptr;
                continue;
            }
            if (current == nullptr) {
                continue;
            }
            if (!Trim(std::string_view(text.data() + line.Begin, line.End - line.Begin)).empty()) {
                current->Last = i;
            }
            if (parsed.Kind == TLineKind::Key) {
                current->Keys.emplace(UpperName(parsed.Name), i);
            }
        }
    }

    bool EndsLine(std::size_t I) const {
        return !FLines[I].Text.empty() && FLines[I].Text.back() == '\n';
    }

    // That of the first line, LF when it has none (as LineEnding of the whole text).
    std::string LineEnding() const {
        if (FHead == None || !EndsLine(FHead)) {
            return "\n";
        }
        const std::string& first = FLines[FHead].Text;
        return first.size() >= 2 && first[first.size() - 2] == '\r' ? "\r\n" : "\n";
    }

    // The key's line keeps everything up to its value and its line ending.
    static void ReplaceValue(std::string& Text, bool First, const std::string& Value) {
        const TLine line = Bounds(Text, First);
        std::size_t keep = Parse(Text, line).ValueBegin;
        while (keep < line.End && (Text[keep] == ' ' || Text[keep] == '\t')) {
            ++keep;
        }
        Text = Text.substr(0, keep) + Value + Text.substr(line.End);
    }

    void AddSection(const TIniValue& V, const std::string& Value) {
        const std::string eol = LineEnding();
        if (FTail != None && !EndsLine(FTail)) {
            FLines[FTail].Text += eol;
        }
        Append("[" + V.Section + "]" + eol);
        const std::size_t key = Append(V.Ident + "=" + Value + eol);
        TSection& section = FSections[UpperName(V.Section)];
        section.Last = key;
        section.Keys.emplace(UpperName(V.Ident), key);
    }
};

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

std::string IniWithValues(const std::string& Contents, const std::vector<TIniValue>& Values) {
    TIniText text(Contents);
    for (const TIniValue& value : Values) {
        text.Set(value);
    }
    return text.Text();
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

void TIniBatch::WriteInteger(const std::string& Section, const std::string& Ident,
                             std::int32_t Value) {
    WriteString(Section, Ident, std::to_string(Value));
}

void TIniBatch::WriteString(const std::string& Section, const std::string& Ident,
                            const std::string& Value) {
    if (!IniWritable(Section, Ident, Value)) {
        UpdateFile(); // the values before this one are written
        ThrowWriteError(FFile.FileName());
    }
    FValues.push_back({Section, Ident, Value});
}

void TIniBatch::UpdateFile() {
    if (FValues.empty()) {
        return;
    }
    const std::vector<TIniValue> values = std::move(FValues);
    FValues.clear();
    std::string text;
    int error = 0;
    if (!ReadWholeFile(FFile.FileName(), text, error) && error != ENOENT) {
        ThrowWriteError(FFile.FileName()); // what the file holds cannot be kept
    }
    try {
        WriteFileAtomically(FFile.FileName(), IniWithValues(text, values));
    } catch (const Exception&) {
        // One at a time, each replacing the file, up to the first that fails.
        for (const TIniValue& value : values) {
            FFile.WriteString(value.Section, value.Ident, value.Value);
        }
    }
}

bool IsTemporaryFileOf(const std::string& Candidate, const std::string& FileName) {
    const std::string prefix = "." + FileName.substr(0, 100) + ".";
    const auto alnum = [](char C) {
        return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9');
    };
    return Candidate.size() == prefix.size() + 6 &&
           Candidate.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(Candidate.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                       Candidate.end(), alnum);
}

void WriteFileAtomically(const std::string& FileName, const std::string& Contents) {
    const TTarget target = ReplaceableTarget(FileName);
    std::string folder = ExtractFilePath(target.Path);
    if (folder.empty()) {
        folder = "./";
    }
    const TFd folderFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const bool locked = LockShared(folderFd.Fd);
    TTempFile temp(folder + "." + ExtractFileName(target.Path).substr(0, 100) + ".XXXXXX");
    if (temp.Fd < 0) {
        ThrowWriteError(FileName);
    }
    if (target.Exists) {
        // Best effort: keep the owner when allowed.
        (void)!fchown(temp.Fd, target.Status.st_uid, target.Status.st_gid);
    }
    const bool written = fchmod(temp.Fd, NewFileMode(target)) == 0 && WriteAll(temp.Fd, Contents) &&
                         fsync(temp.Fd) == 0;
    if (!temp.Close() || !written || !temp.RenameTo(target.Path)) {
        ThrowWriteError(FileName);
    }
    if (folderFd.Fd >= 0) {
        (void)fsync(folderFd.Fd); // makes the rename itself durable
        if (locked) {
            RemoveStaleTemporaries(folderFd.Fd, ExtractFileName(target.Path));
        }
    }
}

} // namespace vel
