// Building a version block in the version-resource layout.
#include "platform/LittleEndian.h"
#include "platform/Utf16.h"
#include "platform/Version.h"

namespace vel {

namespace {

// Builds a version block from a TVersionDescription by first turning it into a tree of TNode and
// then writing that tree into one byte vector. The root holds the thirteen fixed values as data.
// It gets a StringFileInfo child, holding one node per table and one text node per string, only
// when there are tables. It gets a VarFileInfo child with a Translation data node only when
// Translations is present. Emit writes nodes depth-first, each one aligned to four bytes. Each
// node's 16-bit length is patched in after its children are written, so it covers the whole
// subtree.
struct TNode {
    std::string Key;
    std::vector<std::uint8_t> Value;
    WORD ValueLength = 0; // in code units for text, in bytes for data
    bool Text = false;
    std::vector<TNode> Children;
};

// Overwrites two bytes that already exist, low byte first; At + 1 must lie inside Out.
void Put16(std::vector<std::uint8_t>& Out, std::size_t At, std::uint16_t V) {
    Out[At] = static_cast<std::uint8_t>(V & 0xFF);
    Out[At + 1] = static_cast<std::uint8_t>(V >> 8);
}

// Little-endian: the low byte goes first.
void Append16(std::vector<std::uint8_t>& Out, std::uint16_t V) {
    Out.push_back(static_cast<std::uint8_t>(V & 0xFF));
    Out.push_back(static_cast<std::uint8_t>(V >> 8));
}

void Append32(std::vector<std::uint8_t>& Out, std::uint32_t V) {
    Append16(Out, static_cast<std::uint16_t>(V & 0xFFFF));
    Append16(Out, static_cast<std::uint16_t>(V >> 16));
}

// Grows Out with zero bytes up to the size Align4 gives, leaving it unchanged when already
// aligned.
void Pad4(std::vector<std::uint8_t>& Out) {
    Out.resize(Align4(Out.size()), 0);
}

// The result always ends in a NUL code unit, so "ab" gives 6 bytes and "" gives 2.
std::vector<std::uint8_t> Utf16Bytes(std::string_view S) {
    std::vector<std::uint8_t> out;
    for (const char16_t u : Utf8ToUtf16(S)) {
        Append16(out, u);
    }
    Append16(out, 0);
    return out;
}

// Header of three words (length, value length, text flag), then the key, padding, the value, and
// the children. Out must already be four-byte aligned at entry; Pad4 pads relative to the vector's
// start, so the root starts at 0 and each child is padded before it is emitted.
void Emit(std::vector<std::uint8_t>& Out, const TNode& Node) {
    const std::size_t start = Out.size();
    Append16(Out, 0); // wLength, filled in below
    Append16(Out, Node.ValueLength);
    Append16(Out, Node.Text ? 1 : 0);
    const auto key = Utf16Bytes(Node.Key);
    Out.insert(Out.end(), key.begin(), key.end());
    Pad4(Out);
    Out.insert(Out.end(), Node.Value.begin(), Node.Value.end());
    for (const TNode& child : Node.Children) {
        Pad4(Out);
        Emit(Out, child);
    }
    // Example: key "A" and text value "x" from an aligned start: 6 header bytes, 4 key bytes, 2
    // padding bytes and 4 value bytes give 16.
    Put16(Out, start, static_cast<std::uint16_t>(Out.size() - start));
}

TNode TextNode(const std::string& Key, const std::string& Value) {
    TNode n;
    n.Key = Key;
    n.Value = Utf16Bytes(Value);
    // Counts code units including the NUL: "1.0" is 8 bytes, so 4.
    n.ValueLength = static_cast<WORD>(n.Value.size() / 2);
    n.Text = true;
    return n;
}

} // namespace

std::vector<std::uint8_t> BuildVersionBlock(const TVersionDescription& Description) {
    TNode root;
    root.Key = "VS_VERSION_INFO";
    const TFixedFileInfo& f = Description.Fixed;
    // Written in VS_FIXEDFILEINFO field order, 52 bytes in all.
    for (const DWORD v :
         {f.dwSignature, f.dwStrucVersion, f.dwFileVersionMS, f.dwFileVersionLS,
          f.dwProductVersionMS, f.dwProductVersionLS, f.dwFileFlagsMask, f.dwFileFlags, f.dwFileOS,
          f.dwFileType, f.dwFileSubtype, f.dwFileDateMS, f.dwFileDateLS}) {
        Append32(root.Value, v);
    }
    root.ValueLength = static_cast<WORD>(root.Value.size());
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
    // An empty but present list still yields a Translation node with value length 0.
    if (Description.Translations) {
        TNode vars;
        vars.Key = "VarFileInfo";
        vars.Text = true;
        TNode translation;
        translation.Key = "Translation";
        for (const DWORD t : *Description.Translations) {
            Append32(translation.Value, t);
        }
        translation.ValueLength = static_cast<WORD>(translation.Value.size());
        vars.Children.push_back(std::move(translation));
        root.Children.push_back(std::move(vars));
    }
    std::vector<std::uint8_t> out;
    Emit(out, root);
    // This trailing padding is not counted in the root's length word.
    Pad4(out);
    return out;
}

} // namespace vel
