/*
 * Builds, parses and reads version-information blocks, and provides GetFileVersionInfoSizeA,
 * GetFileVersionInfoA and VerQueryValueA, which read such a block from a named ELF section of a
 * file. ParseVersionDescription turns a text description into a TVersionDescription.
 * BuildVersionBlock lays that out through Emit as a tree of nodes: length, value length, type, a
 * NUL-ended UTF-16 key, a value aligned to 4 bytes, then the children. Reading goes the other way:
 * ReadVersionSection finds the section with FindElfSection, ReadNode checks each node's bounds,
 * and FindVersionValue walks keys separated by backslashes, comparing them without ASCII case. The
 * buffer handed out holds the block followed by a zeroed area where VerQueryValueA writes narrow
 * copies of text values, so its size must come from GetFileVersionInfoSizeA.
 */
#include "platform/Version.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>

namespace vel {

namespace {

// Nothing this program reads is anywhere near this; a larger size means a damaged file.
constexpr std::uint64_t MaxSectionSize = 1U << 20;

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
constexpr std::size_t Align4(std::size_t N) {
    return (N + 3) & ~std::size_t{3};
}

// Reads little-endian values; FindElfSection accepts only little-endian ELF files, so these
// readers serve both the block and the ELF headers.
std::uint16_t Read16(const std::uint8_t* P) {
    return static_cast<std::uint16_t>(P[0] | (P[1] << 8));
}

std::uint32_t Read32(const std::uint8_t* P) {
    return static_cast<std::uint32_t>(P[0]) | (static_cast<std::uint32_t>(P[1]) << 8) |
           (static_cast<std::uint32_t>(P[2]) << 16) | (static_cast<std::uint32_t>(P[3]) << 24);
}

std::uint64_t Read64(const std::uint8_t* P) {
    return static_cast<std::uint64_t>(Read32(P)) |
           (static_cast<std::uint64_t>(Read32(P + 4)) << 32);
}

// ---- UTF-8 and UTF-16 ---------------------------------------------------------

void AppendUtf8(std::string& Out, std::uint32_t C) {
    if (C < 0x80) {
        Out += static_cast<char>(C);
    } else if (C < 0x800) {
        Out += static_cast<char>(0xC0 | (C >> 6));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        Out += static_cast<char>(0xE0 | (C >> 12));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (C >> 18));
        Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    }
}

// UTF-8 as UTF-16 code units; a malformed byte becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view S) {
    std::u16string out;
    std::size_t i = 0;
    while (i < S.size()) {
        const auto b = static_cast<unsigned char>(S[i]);
        std::uint32_t c = 0xFFFD;
        std::size_t n = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0 || (b & 0xF0) == 0xE0 || (b & 0xF8) == 0xF0) {
            const std::size_t len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
            std::uint32_t v = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
            bool ok = i + len <= S.size();
            for (std::size_t k = 1; ok && k < len; ++k) {
                const auto t = static_cast<unsigned char>(S[i + k]);
                ok = (t & 0xC0) == 0x80;
                v = (v << 6) | (t & 0x3F);
            }
            const std::uint32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
            if (ok && v >= least && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
                c = v;
                n = len;
            }
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += n;
    }
    return out;
}

// Keys compare without regard to case for A to Z only; every other unit must match exactly.
char16_t FoldAscii(char16_t C) {
    return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C - u'A' + u'a') : C;
}

// ---- building -----------------------------------------------------------------

struct TNode {
    // A node of the block being built: its key, its value already encoded as bytes, and its
    // children, which are written in order after the value.
    std::string Key;
    std::vector<std::uint8_t> Value;
    WORD ValueLength = 0; // in code units for text, in bytes for data
    // Written as the node's type word, 1 for text and 0 for binary; for text nodes, readers count
    // ValueLength in code units.
    bool Text = false;
    std::vector<TNode> Children;
};

// Overwrites 16 bits at At; Emit uses it to fill in a node's length once its size is known.
void Put16(std::vector<std::uint8_t>& Out, std::size_t At, std::uint16_t V) {
    Out[At] = static_cast<std::uint8_t>(V & 0xFF);
    Out[At + 1] = static_cast<std::uint8_t>(V >> 8);
}

void Append16(std::vector<std::uint8_t>& Out, std::uint16_t V) {
    Out.push_back(static_cast<std::uint8_t>(V & 0xFF));
    Out.push_back(static_cast<std::uint8_t>(V >> 8));
}

void Append32(std::vector<std::uint8_t>& Out, std::uint32_t V) {
    Append16(Out, static_cast<std::uint16_t>(V & 0xFFFF));
    Append16(Out, static_cast<std::uint16_t>(V >> 16));
}

void Pad4(std::vector<std::uint8_t>& Out) {
    Out.resize(Align4(Out.size()), 0);
}

// The NUL-ended UTF-16LE bytes of S, with the NUL counted, so "ab" gives 6 bytes.
std::vector<std::uint8_t> Utf16Bytes(std::string_view S) {
    std::vector<std::uint8_t> out;
    for (const char16_t u : Utf8ToUtf16(S)) {
        Append16(out, u);
    }
    Append16(out, 0);
    return out;
}

void Emit(std::vector<std::uint8_t>& Out, const TNode& Node) {
    const std::size_t start = Out.size();
    // The length is unknown until the value and children are written, so a zero is written here
    // and filled in at the end.
    Append16(Out, 0); // wLength, filled in below
    Append16(Out, Node.ValueLength);
    Append16(Out, Node.Text ? 1 : 0);
    const auto key = Utf16Bytes(Node.Key);
    Out.insert(Out.end(), key.begin(), key.end());
    // The value starts at the next multiple of 4 from the block's start, which is where ReadNode
    // looks for it. For example, key "Translation" is 12 units with its NUL, so 6 + 24 = 30 bytes,
    // padded to 32.
    Pad4(Out);
    Out.insert(Out.end(), Node.Value.begin(), Node.Value.end());
    // Each child starts on a 4-byte boundary, and that padding counts toward the parent's length.
    for (const TNode& child : Node.Children) {
        Pad4(Out);
        Emit(Out, child);
    }
    // The length covers the header, key, value and every child, but no padding after the last
    // child.
    Put16(Out, start, static_cast<std::uint16_t>(Out.size() - start));
}

TNode TextNode(const std::string& Key, const std::string& Value) {
    TNode n;
    n.Key = Key;
    n.Value = Utf16Bytes(Value);
    // For text, ValueLength counts UTF-16 units including the NUL, so "1.0" gives 4.
    n.ValueLength = static_cast<WORD>(n.Value.size() / 2);
    n.Text = true;
    return n;
}

// ---- reading ------------------------------------------------------------------

struct TNodeView {
    // Offsets into the block of one node's parts; ReadNode clamps each of them so that none lies
    // past End.
    std::size_t Start = 0;
    std::size_t End = 0;
    std::size_t KeyStart = 0;
    std::size_t KeyUnits = 0;
    std::size_t ValueStart = 0;
    std::size_t ValueSize = 0;
    std::size_t ChildrenStart = 0;
    bool Text = false;
};

// The node at Start, which must lie wholly before Limit.
std::optional<TNodeView> ReadNode(const std::uint8_t* Block, std::size_t Limit, std::size_t Start) {
    // Start > Limit is tested first, so Limit - Start cannot wrap around; the 6-byte header must
    // fit before Limit.
    if (Start > Limit || Limit - Start < 6) {
        return std::nullopt;
    }
    const std::size_t length = Read16(Block + Start);
    // The node's own length must hold its header and must not run past Limit, which is the
    // parent's end or the block size.
    if (length < 6 || length > Limit - Start) {
        return std::nullopt;
    }
    TNodeView n;
    n.Start = Start;
    n.End = Start + length;
    const std::size_t valueLength = Read16(Block + Start + 2);
    const std::uint16_t type = Read16(Block + Start + 4);
    n.Text = type == 1;
    n.KeyStart = Start + 6;
    std::size_t p = n.KeyStart;
    // The key is scanned unit by unit for its NUL, never past End; a key without one makes the
    // node unreadable.
    while (true) {
        if (n.End - p < 2) {
            return std::nullopt; // the key has no end inside the node
        }
        if (Read16(Block + p) == 0) {
            break;
        }
        p += 2;
    }
    n.KeyUnits = (p - n.KeyStart) / 2;
    // The value start, size and children start are all clamped to End, so a node whose stated
    // length is too short gets a shortened or empty value instead of one that runs into the next
    // node. A text node with ValueLength 4 counts 8 bytes; a binary node with 52 counts 52.
    n.ValueStart = std::min(Align4(p + 2), n.End);
    const std::size_t valueBytes = n.Text ? valueLength * 2 : valueLength;
    n.ValueSize = std::min(valueBytes, n.End - n.ValueStart);
    n.ChildrenStart = std::min(Align4(n.ValueStart + n.ValueSize), n.End);
    return n;
}

// A key matches only when it has the same number of units and each unit is equal after ASCII
// folding, so "stringfileinfo" finds "StringFileInfo".
bool KeyMatches(const std::uint8_t* Block, const TNodeView& Node, const std::u16string& Key) {
    if (Node.KeyUnits != Key.size()) {
        return false;
    }
    for (std::size_t i = 0; i < Key.size(); ++i) {
        const auto unit = static_cast<char16_t>(Read16(Block + Node.KeyStart + 2 * i));
        if (FoldAscii(unit) != FoldAscii(Key[i])) {
            return false;
        }
    }
    return true;
}

// Where the narrow text area starts in a buffer filled by GetFileVersionInfoA,
// and the size of the whole buffer: the block, then twice its room for text.
std::size_t NarrowAreaStart(std::size_t BlockLength) {
    return Align4(BlockLength);
}
// A 90-byte block puts the text area at 92 and needs 92 * 3 + 4 = 280 bytes: 92 for the block, 184
// for narrow copies at twice each offset, and 4 more.
std::size_t BufferSizeFor(std::size_t BlockLength) {
    return NarrowAreaStart(BlockLength) * 3 + 4;
}

// Gives nothing for a null name, a file that cannot be opened or an empty file. Otherwise gives
// the bytes of the section named VersionSectionName, as found by FindElfSection.
std::optional<std::vector<std::uint8_t>> ReadVersionSection(const char* Filename) {
    if (Filename == nullptr) {
        return std::nullopt;
    }
    std::ifstream file(Filename, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff end = file.tellg();
    // A size of 0, or the -1 that tellg gives on failure, leaves nothing to search.
    if (end <= 0) {
        return std::nullopt;
    }
    const TReadAt read = [&file](std::uint64_t Offset, void* Data, std::size_t Size) {
        // Clears the eof and fail flags left by the previous read, so that the seek takes effect.
        file.clear();
        file.seekg(static_cast<std::streamoff>(Offset));
        file.read(static_cast<char*>(Data), static_cast<std::streamsize>(Size));
        // A read counts when the stream is still good, or when it reached end of file just after
        // delivering all Size bytes.
        return file.good() || (file.eof() && static_cast<std::size_t>(file.gcount()) == Size);
    };
    return FindElfSection(read, static_cast<std::uint64_t>(end), VersionSectionName);
}

} // namespace

// ---- building ------------------------------------------------------------------

std::vector<std::uint8_t> BuildVersionBlock(const TVersionDescription& Description) {
    TNode root;
    root.Key = "VS_VERSION_INFO";
    const TFixedFileInfo& f = Description.Fixed;
    // The root's value is the fixed information: these 13 fields as little-endian 32-bit words in
    // this order, 52 bytes.
    for (const DWORD v :
         {f.dwSignature, f.dwStrucVersion, f.dwFileVersionMS, f.dwFileVersionLS,
          f.dwProductVersionMS, f.dwProductVersionLS, f.dwFileFlagsMask, f.dwFileFlags, f.dwFileOS,
          f.dwFileType, f.dwFileSubtype, f.dwFileDateMS, f.dwFileDateLS}) {
        Append32(root.Value, v);
    }
    // The root is a binary node, so ValueLength counts bytes: 52.
    root.ValueLength = static_cast<WORD>(root.Value.size());
    // StringFileInfo is written only when there are tables; each table node gets one text child
    // per name, in the order given.
    if (!Description.Tables.empty()) {
        TNode strings;
        strings.Key = "StringFileInfo";
        strings.Text = true;
        for (const TVersionStringTable& table : Description.Tables) {
            TNode t;
            t.Key = table.Key;
            t.Text = true;
            for (const auto& [name, value] : table.Values) {
                t.Children.push_back(TextNode(name, value));
            }
            strings.Children.push_back(std::move(t));
        }
        root.Children.push_back(std::move(strings));
    }
    // VarFileInfo is written whenever Translations has a value, even an empty list.
    if (Description.Translations) {
        TNode vars;
        vars.Key = "VarFileInfo";
        vars.Text = true;
        TNode translation;
        translation.Key = "Translation";
        // Each entry is one 32-bit word, with the language in the low half and the code page in
        // the high half, as ParseVersionDescription builds it.
        for (const DWORD t : *Description.Translations) {
            Append32(translation.Value, t);
        }
        translation.ValueLength = static_cast<WORD>(translation.Value.size());
        vars.Children.push_back(std::move(translation));
        root.Children.push_back(std::move(vars));
    }
    std::vector<std::uint8_t> out;
    Emit(out, root);
    // This last padding is not counted in the root's length, which is what VersionBlockLength
    // reports.
    Pad4(out);
    return out;
}

namespace {

bool ParseFourNumbers(std::string_view S, DWORD& MS, DWORD& LS) {
    std::uint32_t parts[4] = {};
    std::size_t part = 0;
    bool digit = false;
    for (const char c : S) {
        if (c == '.') {
            // A dot needs a digit before it and may appear only three times; a fourth dot fails
            // before parts[4] could be used.
            if (!digit || ++part > 3) {
                return false;
            }
            digit = false;
        } else if (c >= '0' && c <= '9') {
            parts[part] = parts[part] * 10 + static_cast<std::uint32_t>(c - '0');
            // Checking after each digit keeps each part within 16 bits, so "65536" fails at its
            // last digit.
            if (parts[part] > 0xFFFF) {
                return false;
            }
            digit = true;
        } else {
            return false;
        }
    }
    // Fewer than three dots, or a dot at the end, fails: "1.2.3" and "1.2.3." both do.
    if (part != 3 || !digit) {
        return false;
    }
    MS = (parts[0] << 16) | parts[1];
    LS = (parts[2] << 16) | parts[3];
    return true;
}

// Exactly four hexadecimal digits of either case: "1A2b" gives 0x1A2B.
bool ParseHex16(std::string_view S, std::uint32_t& Out) {
    if (S.size() != 4) {
        return false;
    }
    Out = 0;
    for (const char c : S) {
        const int v = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (v < 0) {
            return false;
        }
        Out = Out * 16 + static_cast<std::uint32_t>(v);
    }
    return true;
}

} // namespace

// Reads the text line by line; a line may end in CRLF, and empty lines and lines starting with "#"
// are skipped. Every other line is name=value, with nothing trimmed around the "=". The first
// error stops parsing and is reported with its line number through Error, when Error is given.
std::optional<TVersionDescription> ParseVersionDescription(std::string_view Text,
                                                           std::string* Error) {
    TVersionDescription d;
    int lineNumber = 0;
    // Records the one-based number of the current line with the reason and returns an empty
    // result, so each error path is a single return.
    auto fail = [&](const std::string& Why) {
        if (Error != nullptr) {
            *Error = "line " + std::to_string(lineNumber) + ": " + Why;
        }
        return std::nullopt;
    };
    while (!Text.empty()) {
        ++lineNumber;
        const std::size_t eol = Text.find('\n');
        std::string_view line = Text.substr(0, eol);
        // A last line without a newline is still read; the loop ends when nothing is left.
        Text = eol == std::string_view::npos ? std::string_view() : Text.substr(eol + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            return fail("no \"=\"");
        }
        const std::string_view name = line.substr(0, eq);
        const std::string_view value = line.substr(eq + 1);
        // A repeated FileVersion or ProductVersion overwrites the earlier one.
        if (name == "FileVersion") {
            if (!ParseFourNumbers(value, d.Fixed.dwFileVersionMS, d.Fixed.dwFileVersionLS)) {
                return fail("FileVersion is not four dotted numbers");
            }
        } else if (name == "ProductVersion") {
            if (!ParseFourNumbers(value, d.Fixed.dwProductVersionMS, d.Fixed.dwProductVersionLS)) {
                return fail("ProductVersion is not four dotted numbers");
            }
        } else if (name == "Translation") {
            // A later Translation line replaces an earlier list; an empty value gives an empty
            // list, which still makes BuildVersionBlock write VarFileInfo.
            std::vector<DWORD> list;
            std::string_view rest = value;
            while (!rest.empty()) {
                const std::size_t comma = rest.find(',');
                std::string_view pair = rest.substr(0, comma);
                rest =
                    comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
                // Only spaces before a pair are dropped; any other extra space fails the
                // nine-character check below.
                while (!pair.empty() && pair.front() == ' ') {
                    pair.remove_prefix(1);
                }
                std::uint32_t language = 0;
                std::uint32_t codePage = 0;
                if (pair.size() != 9 || pair[4] != ' ' ||
                    !ParseHex16(pair.substr(0, 4), language) ||
                    !ParseHex16(pair.substr(5), codePage)) {
                    return fail("Translation is not \"LLLL CCCC\" pairs");
                }
                // The language goes to the low 16 bits and the code page to the high ones: "1234
                // ABCD" gives 0xABCD1234.
                list.push_back(language | (codePage << 16));
            }
            d.Translations = std::move(list);
        } else if (name == "StringTable") {
            // The key is checked only as eight hexadecimal digits and is kept as written, case
            // included.
            std::uint32_t ignored = 0;
            if (value.size() != 8 || !ParseHex16(value.substr(0, 4), ignored) ||
                !ParseHex16(value.substr(4), ignored)) {
                return fail("StringTable is not eight hexadecimal digits");
            }
            d.Tables.push_back({std::string(value), {}});
        } else if (name.substr(0, 7) == "String." && name.size() > 7) {
            if (d.Tables.empty()) {
                return fail("a string before any StringTable");
            }
            d.Tables.back().Values.emplace_back(std::string(name.substr(7)), std::string(value));
        } else {
            return fail("unknown name \"" + std::string(name) + "\"");
        }
    }
    return d;
}

// ---- reading --------------------------------------------------------------------

std::optional<std::size_t> VersionBlockLength(const std::uint8_t* Block, std::size_t Size) {
    // The block's length as its root node states it, given only when the root node's header fits
    // in Size and its length neither falls below 6 nor runs past Size.
    if (Block == nullptr) {
        return std::nullopt;
    }
    const auto root = ReadNode(Block, Size, 0);
    if (!root) {
        return std::nullopt;
    }
    return root->End;
}

std::optional<TVersionValue> FindVersionValue(const std::uint8_t* Block, std::size_t Size,
                                              std::string_view SubBlock) {
    if (Block == nullptr) {
        return std::nullopt;
    }
    auto node = ReadNode(Block, Size, 0);
    if (!node) {
        return std::nullopt;
    }
    // Leading and doubled backslashes are skipped, so "\" and "" both name the root, and
    // "\StringFileInfo\\x" means the same as "\StringFileInfo\x".
    while (!SubBlock.empty()) {
        if (SubBlock.front() == '\\') {
            SubBlock.remove_prefix(1);
            continue;
        }
        const std::size_t sep = SubBlock.find('\\');
        const std::u16string key = Utf8ToUtf16(SubBlock.substr(0, sep));
        SubBlock = sep == std::string_view::npos ? std::string_view() : SubBlock.substr(sep);
        std::optional<TNodeView> found;
        // Children are searched in order from ChildrenStart; the first match wins, and a child
        // that cannot be read ends the search for this key.
        std::size_t pos = node->ChildrenStart;
        while (pos < node->End) {
            const auto child = ReadNode(Block, node->End, pos);
            if (!child) {
                break;
            }
            if (KeyMatches(Block, *child, key)) {
                found = child;
                break;
            }
            // The next sibling starts at the next 4-byte boundary after this one's end, matching
            // the padding Emit writes before each child.
            pos = Align4(child->End);
        }
        if (!found) {
            return std::nullopt;
        }
        node = found;
    }
    // The root never counts as text, so "\" gives the fixed information as bytes.
    return TVersionValue{node->ValueStart, node->ValueSize, node->Start != 0 && node->Text};
}

// Stops at the first NUL unit, and an unpaired surrogate becomes U+FFFD, so the narrow copy is
// always well-formed UTF-8.
std::string Utf16ToUtf8(const std::uint8_t* Data, std::size_t Size) {
    std::string out;
    const std::size_t units = Size / 2;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t c = Read16(Data + 2 * i);
        if (c == 0) {
            break;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
            const std::uint32_t low = Read16(Data + 2 * (i + 1));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> FindElfSection(const TReadAt& Read, std::uint64_t FileSize,
                                                        std::string_view Name) {
    std::uint8_t header[64] = {};
    // 52 bytes is the size of a 32-bit ELF header; a shorter file cannot hold one.
    if (FileSize < 52 || !Read(0, header, std::min<std::uint64_t>(FileSize, 64))) {
        return std::nullopt;
    }
    // Checks the ELF magic, and byte 5, the data encoding, for little-endian.
    if (std::memcmp(header,
                    "\x7F"
                    "ELF",
                    4) != 0 ||
        header[5] != 1 /* little-endian */) {
        return std::nullopt;
    }
    // Byte 4 is the class: 1 for 32-bit, 2 for 64-bit; anything else is refused.
    const bool wide = header[4] == 2;
    if (!wide && header[4] != 1) {
        return std::nullopt;
    }
    if (wide && FileSize < 64) {
        return std::nullopt;
    }
    // Header offsets differ by class: the section table offset is at 0x28 or 0x20, the entry size
    // at 0x3A or 0x2E, the count at 0x3C or 0x30, and the name-table index at 0x3E or 0x32.
    const std::uint64_t shoff = wide ? Read64(header + 0x28) : Read32(header + 0x20);
    const std::size_t entsize = Read16(header + (wide ? 0x3A : 0x2E));
    std::uint64_t count = Read16(header + (wide ? 0x3C : 0x30));
    std::uint64_t strndx = Read16(header + (wide ? 0x3E : 0x32));
    const std::size_t minEntry = wide ? 64 : 40;
    // Entries must be at least the standard size for the class and at most 256 bytes, which bounds
    // the entry buffer.
    if (shoff == 0 || entsize < minEntry || entsize > 256 || shoff > FileSize) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> entry(entsize);
    struct TSection {
        std::uint32_t Name;
        std::uint32_t Type;
        std::uint64_t Offset;
        std::uint64_t Size;
        std::uint32_t Link;
    };
    auto section = [&](std::uint64_t Index) -> std::optional<TSection> {
        // at > FileSize is tested before the subtraction, so FileSize - at cannot wrap around.
        const std::uint64_t at = shoff + Index * entsize;
        if (at > FileSize || FileSize - at < entsize || !Read(at, entry.data(), entsize)) {
            return std::nullopt;
        }
        const std::uint8_t* e = entry.data();
        if (wide) {
            // 64-bit entries hold the offset at 24, the size at 32 and the link at 40; 32-bit
            // entries hold them at 16, 20 and 24.
            return TSection{Read32(e), Read32(e + 4), Read64(e + 24), Read64(e + 32),
                            Read32(e + 40)};
        }
        return TSection{Read32(e), Read32(e + 4), Read32(e + 16), Read32(e + 20), Read32(e + 24)};
    };
    // Extended numbering: the real counts are in the first entry.
    if (count == 0 || strndx == 0xFFFF) {
        const auto first = section(0);
        if (!first) {
            return std::nullopt;
        }
        // When the first entry's size is also zero, count stays zero and is refused below.
        if (count == 0) {
            count = first->Size;
        }
        if (strndx == 0xFFFF) {
            strndx = first->Link;
        }
    }
    // The whole table must fit between shoff and the file's end, and the name-table index must be
    // one of its entries. With shoff 1000, entsize 64 and FileSize 2000, at most 15 entries fit.
    if (count == 0 || count > (FileSize - shoff) / entsize || strndx >= count) {
        return std::nullopt;
    }
    constexpr std::uint32_t SHT_NOBITS = 8;
    auto contents = [&](const TSection& S) -> std::optional<std::vector<std::uint8_t>> {
        // NOBITS sections take no bytes in the file; a section larger than MaxSectionSize, or one
        // running past the file's end, is refused.
        if (S.Type == SHT_NOBITS || S.Size > MaxSectionSize || S.Offset > FileSize ||
            FileSize - S.Offset < S.Size) {
            return std::nullopt;
        }
        std::vector<std::uint8_t> data(static_cast<std::size_t>(S.Size));
        // An empty section gives an empty vector without any read.
        if (!data.empty() && !Read(S.Offset, data.data(), data.size())) {
            return std::nullopt;
        }
        return data;
    };
    const auto strtabHeader = section(strndx);
    if (!strtabHeader) {
        return std::nullopt;
    }
    const auto names = contents(*strtabHeader);
    if (!names) {
        return std::nullopt;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto s = section(i);
        if (!s) {
            return std::nullopt;
        }
        // A name offset outside the name table skips that section rather than failing the search.
        if (s->Name >= names->size()) {
            continue;
        }
        const char* begin = reinterpret_cast<const char*>(names->data()) + s->Name;
        const std::size_t room = names->size() - s->Name;
        const std::size_t length = strnlen(begin, room);
        // The name must end with a NUL inside the table, and strnlen finds it without reading past
        // room; the first section whose name matches exactly is returned.
        if (length < room && std::string_view(begin, length) == Name) {
            return contents(*s);
        }
    }
    return std::nullopt;
}

// ---- the version library ---------------------------------------------------------

DWORD GetFileVersionInfoSizeA(const char* Filename, DWORD* Handle) {
    // Handle, when given, is always set to 0.
    if (Handle != nullptr) {
        *Handle = 0;
    }
    const auto section = ReadVersionSection(Filename);
    if (!section) {
        return 0;
    }
    const auto length = VersionBlockLength(section->data(), section->size());
    // The size is that of the whole buffer, block plus text area, not the block's length.
    return length ? static_cast<DWORD>(BufferSizeFor(*length)) : 0;
}

BOOL GetFileVersionInfoA(const char* Filename, DWORD /*Handle*/, DWORD Len, void* Data) {
    if (Data == nullptr) {
        return FALSE;
    }
    // The section is read from the file again here; nothing is kept from GetFileVersionInfoSizeA.
    const auto section = ReadVersionSection(Filename);
    if (!section) {
        return FALSE;
    }
    const auto length = VersionBlockLength(section->data(), section->size());
    // Len must cover the whole buffer, text area included, not only the block.
    if (!length || Len < BufferSizeFor(*length)) {
        return FALSE;
    }
    auto* out = static_cast<std::uint8_t*>(Data);
    std::memcpy(out, section->data(), *length);
    // The text area starts zeroed.
    std::memset(out + *length, 0, BufferSizeFor(*length) - *length);
    return TRUE;
}

BOOL VerQueryValueA(const void* Block, const char* SubBlock, void** Buffer, UINT* Len) {
    if (Block == nullptr || SubBlock == nullptr || Buffer == nullptr || Len == nullptr) {
        return FALSE;
    }
    // The buffer is writable: GetFileVersionInfoA filled it, and its text area is ours.
    auto* block = static_cast<std::uint8_t*>(const_cast<void*>(Block));
    // The search is bounded by the block's own length, read from its first word.
    const std::size_t length = Read16(block);
    const auto value = FindVersionValue(block, length, SubBlock);
    if (!value) {
        return FALSE;
    }
    // A binary value is handed out in place, pointing into the block.
    if (!value->Text) {
        *Buffer = block + value->Offset;
        *Len = static_cast<UINT>(value->Size);
        return TRUE;
    }
    // The narrow copy of the value at Offset lives at twice Offset in the text
    // area, so copies of different values never overlap.
    const std::size_t at = NarrowAreaStart(length) + 2 * value->Offset;
    const std::size_t room = BufferSizeFor(length) - at; // at least 4
    // For a block length of 90, the text area starts at 92; a value at offset 40 is copied to 92 +
    // 80 = 172, with 280 - 172 = 108 bytes of room.
    std::string text = Utf16ToUtf8(block + value->Offset, value->Size);
    // A copy too long for its room is cut to room - 1 bytes and then moved back past continuation
    // bytes, so no character is split and the NUL still fits.
    if (text.size() >= room) {
        std::size_t cut = room - 1;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text.resize(cut);
    }
    // The NUL is copied too and counted in Len.
    std::memcpy(block + at, text.c_str(), text.size() + 1);
    *Buffer = block + at;
    *Len = static_cast<UINT>(text.size() + 1);
    return TRUE;
}

} // namespace vel
