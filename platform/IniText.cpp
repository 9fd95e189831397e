/*
 * Parses INI text line by line and edits it in memory while leaving every untouched byte as it
 * was. Find walks the lines through ForEachLine and Parse to locate a section and key, which
 * serves single reads and IniWithValue. TIniText instead splits the text into a chain of line
 * nodes and indexes each section's first occurrence and its keys by upper-case name, so
 * IniWithValues can apply many values in one pass. Index must run before any Set, and Set keeps
 * that index current as it inserts lines.
 */
#include "platform/IniText.h"

#include "platform/AsciiCase.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

namespace vel {

namespace {

// '\r' counts as blank so a CR that ForEachLine leaves on a final line without LF is dropped by
// Trim, both in blank-line checks and in values.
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

// Lines starting with ";" (after blanks) and blank lines are Other. A key's name is the trimmed
// text before the first "=" of the raw line, and a line like "=v" with an empty name is Other too.
// ValueBegin is an offset into Text, not into the line.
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
        // The name runs from after "[" to the first "]", or to the end when there is none; for
        // "[Main ] x", close is 6, substr(1, 5) is "Main " and Trim gives "Main".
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
    // The byte-order mark is skipped only at the very start, so later lines never see it.
    std::size_t pos = Text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (pos < Text.size()) {
        const auto lf = Text.find('\n', pos);
        TLine line{pos, lf == std::string::npos ? Text.size() : lf,
                   lf == std::string::npos ? Text.size() : lf + 1};
        // A CR is stripped only when an LF follows, so a last line ending in a lone "\r" keeps it
        // inside [Begin, End).
        if (line.End > line.Begin && Text[line.End - 1] == '\r' && lf != std::string::npos) {
            --line.End;
        }
        // Fn returns false to stop the walk early, as Find does once it has the key or leaves its
        // section.
        if (!Fn(line, Parse(Text, line))) {
            return;
        }
        pos = line.Next;
    }
}

std::string Unquote(std::string_view Value) {
    // Only one pair of outer quotes is removed, and a lone '"' stays, since it needs at least two
    // characters.
    if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"') {
        Value = Value.substr(1, Value.size() - 2);
    }
    return std::string(Value);
}

// Trimming comes before unquoting, so a line holding a=" x " reads back as " x ", with blanks kept
// inside the quotes.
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

// The walk ends at the key, or at the next section header once the matching one has been entered.
// SectionEnd moves to the Next of each non-blank line, comments included, so a new key lands after
// the section's last text and before its trailing blank lines.
TLookup Find(const std::string& Text, const std::string& Section, const std::string& Ident) {
    TLookup found;
    bool inSection = false;
    ForEachLine(Text, [&](const TLine& line, const TParsedLine& parsed) {
        if (parsed.Kind == TLineKind::Section) {
            if (inSection) {
                return false; // only the first section of the name counts
            }
            if (SameIgnoringAsciiCase(parsed.Name, Section)) {
                inSection = true;
                found.SectionFound = true;
                found.SectionEnd = line.Next;
                // Next exceeds End only when the line has a line ending; a last line without one
                // has Next equal to End, and a line break must then be added before appending.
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
        if (parsed.Kind == TLineKind::Key && SameIgnoringAsciiCase(parsed.Name, Ident)) {
            found.KeyFound = true;
            found.KeyLine = line;
            found.KeyParsed = parsed;
            return false;
        }
        return true;
    });
    return found;
}

// The file's line ending: that of its first line, LF for a file without one.
std::string LineEnding(const std::string& Text) {
    const auto lf = Text.find('\n');
    // Only the first LF decides: "a\r\nb\n" gives CRLF and "a\nb\r\n" gives LF.
    return lf != std::string::npos && lf > 0 && Text[lf - 1] == '\r' ? "\r\n" : "\n";
}

// A value with outer blanks, or one that would read as quoted, is written between quotes.
std::string QuoteValue(const std::string& Value) {
    // Quoting makes writing the inverse of ValueOf: " a" becomes "\" a\"", which trims to itself
    // and unquotes to " a", and "\"x\"" becomes "\"\"x\"\"", which unquotes back to "\"x\"".
    const bool outerBlank = !Value.empty() && (IsBlank(Value.front()) || IsBlank(Value.back()));
    const bool quoted = Value.size() >= 2 && Value.front() == '"' && Value.back() == '"';
    return outerBlank || quoted ? "\"" + Value + "\"" : Value;
}

bool HasLineBreak(const std::string& S) {
    return S.find_first_of("\r\n") != std::string::npos;
}

// The text as a chain of lines, each with its line ending, and where each
// section's keys are: many values are set in one pass, with the result that
// IniWithValue gives for each in turn.
class TIniText {
public:
    // Each node keeps its own LF, and a final piece without LF is stored as is, so concatenating
    // the nodes gives Contents back; empty Contents leaves FHead at None.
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

    // An existing key has its value replaced in place. A missing key goes after the section's Last
    // line, with a line ending added first when that line is the file's unterminated tail. A
    // missing section goes to the end through AddSection.
    void Set(const TIniValue& V) {
        const std::string value = QuoteValue(V.Value);
        const auto section = FSections.find(AsciiUpper(V.Section));
        if (section == FSections.end()) {
            AddSection(V, value);
            return;
        }
        const auto key = section->second.Keys.find(AsciiUpper(V.Ident));
        if (key != section->second.Keys.end()) {
            ReplaceValue(FLines[key->second].Text, key->second == FHead, value);
            return;
        }
        const std::string eol = LineEnding();
        std::size_t& last = section->second.Last;
        if (!EndsLine(last)) {
            FLines[last].Text += eol;
        }
        // Last moves to the new line, so the next new key for this section follows it, in the
        // order the calls came, just as repeated IniWithValue calls would place it.
        last = InsertAfter(last, V.Ident + "=" + value + eol);
        section->second.Keys.emplace(AsciiUpper(V.Ident), last);
    }

    [[nodiscard]] std::string Text() const {
        std::size_t size = 0;
        // Two passes let the result be reserved once before the nodes are joined.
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
    // None marks both the end of the chain and an empty chain.
    static constexpr std::size_t None = static_cast<std::size_t>(-1);

    // Nodes are never removed and are ordered only by Next, so the indices held in FSections stay
    // valid even when push_back reallocates FLines.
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
        // Each node holds one line with its ending, so the bounds are found from the back; only
        // the head node may start with a byte-order mark.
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

    // Mirrors Find. try_emplace keeps the first header of a name, and a later header of the same
    // name sets current to null, so its lines count neither as keys nor as its section's Last.
    void Index() {
        TSection* current = nullptr;
        for (std::size_t i = FHead; i != None; i = FLines[i].Next) {
            const std::string& text = FLines[i].Text;
            const TLine line = Bounds(text, i == FHead);
            const TParsedLine parsed = Parse(text, line);
            if (parsed.Kind == TLineKind::Section) {
                const auto [it, added] =
                    FSections.try_emplace(AsciiUpper(parsed.Name), TSection{i, {}});
                // Pointing into the unordered_map is sound, since inserting other sections does
                // not move existing elements.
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
                // emplace ignores a repeated key, so the first line of a name is the one replaced,
                // as in Find.
                current->Keys.emplace(AsciiUpper(parsed.Name), i);
            }
        }
    }

    // Only the tail node can lack an LF.
    bool EndsLine(std::size_t I) const {
        return !FLines[I].Text.empty() && FLines[I].Text.back() == '\n';
    }

    // That of the first line, LF when it has none (as LineEnding of the whole text).
    std::string LineEnding() const {
        // An empty text, or one single line without LF, gives "\n", the same answer as LineEnding
        // on the joined text.
        if (FHead == None || !EndsLine(FHead)) {
            return "\n";
        }
        const std::string& first = FLines[FHead].Text;
        return first.size() >= 2 && first[first.size() - 2] == '\r' ? "\r\n" : "\n";
    }

    // The key's line keeps everything up to its value and its line ending.
    static void ReplaceValue(std::string& Text, bool First, const std::string& Value) {
        // Parse runs on the node's own text, so ValueBegin is an offset within it.
        const TLine line = Bounds(Text, First);
        std::size_t keep = Parse(Text, line).ValueBegin;
        // Blanks after "=" are kept: for "Size = 10\r\n", ValueBegin is 6, keep becomes 7 and the
        // result is "Size = 20\r\n".
        while (keep < line.End && (Text[keep] == ' ' || Text[keep] == '\t')) {
            ++keep;
        }
        Text = Text.substr(0, keep) + Value + Text.substr(line.End);
    }

    // Matches the last branch of IniWithValue: the unterminated tail gets a line ending, then the
    // header and key are appended with the file's line ending.
    void AddSection(const TIniValue& V, const std::string& Value) {
        const std::string eol = LineEnding();
        if (FTail != None && !EndsLine(FTail)) {
            FLines[FTail].Text += eol;
        }
        Append("[" + V.Section + "]" + eol);
        const std::size_t key = Append(V.Ident + "=" + Value + eol);
        TSection& section = FSections[AsciiUpper(V.Section)];
        section.Last = key;
        section.Keys.emplace(AsciiUpper(V.Ident), key);
    }
};

} // namespace

bool SameIniName(const std::string& A, const std::string& B) {
    return SameIgnoringAsciiCase(A, B);
}

bool ParseIniInteger(const std::string& Text, std::int32_t& Value) {
    if (Text.empty() || (Text[0] != '-' && (Text[0] < '0' || Text[0] > '9'))) {
        return false;
    }
    std::int32_t v = 0;
    const char* end = Text.data() + Text.size();
    // from_chars gives result_out_of_range for "2147483648", and ptr != end rejects trailing text
    // like "12a"; Value is left unchanged on failure.
    const auto [ptr, ec] = std::from_chars(Text.data(), end, v);
    if (ec != std::errc() || ptr != end) {
        return false;
    }
    Value = v;
    return true;
}

bool IniWritable(const std::string& Section, const std::string& Ident, const std::string& Value) {
    const std::string_view ident = Trim(Ident);
    // Each rule keeps a write readable as written. A line break would split the line. A "]" in the
    // section would end its header early, and outer blanks in names would be trimmed away on
    // reading. An empty key, or one holding "=", would not parse as that key, and a key starting
    // with "[" or ";" would read as a header or a comment. Ident.front() is reached only once
    // ident is known to be non-empty.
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
    // The 8 extra bytes cover the brackets, "=" and up to two CRLF endings of a new section.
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
        // The new key is spliced in right after the section's last non-blank line, leaving the
        // bytes before and after unchanged.
        out.append(Contents, 0, found.SectionEnd);
        if (!found.SectionEndHasEol) {
            out += eol;
        }
        out += Ident + "=" + value + eol;
        out.append(Contents, found.SectionEnd);
    } else {
        // With no such section, the section and key are appended, a line ending first when the
        // file ends without one: "a=1" becomes "a=1\n[S]\nk=v\n".
        out = Contents;
        if (!out.empty() && out.back() != '\n') {
            out += eol;
        }
        out += "[" + Section + "]" + eol + Ident + "=" + value + eol;
    }
    return out;
}

std::string IniWithValues(const std::string& Contents, const std::vector<TIniValue>& Values) {
    // Each Set sees the earlier ones, so a key given twice ends with its last value, as successive
    // IniWithValue calls would leave it.
    TIniText text(Contents);
    for (const TIniValue& value : Values) {
        text.Set(value);
    }
    return text.Text();
}

std::optional<std::string> IniValue(const std::string& Contents, const std::string& Section,
                                    const std::string& Ident) {
    const TLookup found = Find(Contents, Section, Ident);
    if (!found.KeyFound) {
        return std::nullopt;
    }
    return ValueOf(Contents, found.KeyLine, found.KeyParsed);
}

std::vector<std::pair<std::string, std::string>> IniSectionValues(const std::string& Contents,
                                                                  const std::string& Section) {
    std::vector<std::pair<std::string, std::string>> values;
    bool inSection = false;
    // Names come out trimmed as written in the file, not upper-cased. Each repeated key appears
    // again, and the walk stops at the first header after the matching section, so later sections
    // of the same name are skipped.
    ForEachLine(Contents, [&](const TLine& line, const TParsedLine& parsed) {
        if (parsed.Kind == TLineKind::Section) {
            if (inSection) {
                return false;
            }
            inSection = SameIgnoringAsciiCase(parsed.Name, Section);
        } else if (inSection && parsed.Kind == TLineKind::Key) {
            values.emplace_back(std::string(parsed.Name), ValueOf(Contents, line, parsed));
        }
        return true;
    });
    return values;
}

} // namespace vel
