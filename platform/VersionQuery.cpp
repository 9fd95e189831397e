// Finding values in a version block, and the buffer that GetFileVersionInfoA
// fills: the block, then room for the values' narrow (UTF-8) copies.
#include "platform/AsciiCase.h"
#include "platform/LittleEndian.h"
#include "platform/Utf16.h"
#include "platform/Version.h"

#include <algorithm>
#include <cstring>

namespace vel {

namespace {

struct TNodeView {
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
    if (Start > Limit || Limit - Start < 6) {
        return std::nullopt;
    }
    const std::size_t length = Read16(Block + Start);
    // The node's own length must cover its header and end by Limit; a claimed length of 0 to 5
    // would make End land inside the header.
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
    // The key is UTF-16 text ended by a zero unit, scanned 2 bytes at a time; a key whose
    // terminator would cross End makes the whole node unreadable.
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
    // The value begins at Align4 of the byte after the terminator, clamped to End so a node with
    // no room for a value gets an empty one there.
    n.ValueStart = std::min(Align4(p + 2), n.End);
    // A text node counts its value in UTF-16 units and a binary one in bytes: valueLength 5 means
    // 10 bytes for text, 5 for binary.
    const std::size_t valueBytes = n.Text ? valueLength * 2 : valueLength;
    // A value claiming more than the node holds is cut off at End.
    n.ValueSize = std::min(valueBytes, n.End - n.ValueStart);
    n.ChildrenStart = std::min(Align4(n.ValueStart + n.ValueSize), n.End);
    return n;
}

// Lengths in UTF-16 units must agree first; each unit is then compared after AsciiLower on both
// sides, so "stringfileinfo" matches "StringFileInfo".
bool KeyMatches(const std::uint8_t* Block, const TNodeView& Node, const std::u16string& Key) {
    if (Node.KeyUnits != Key.size()) {
        return false;
    }
    for (std::size_t i = 0; i < Key.size(); ++i) {
        const auto unit = static_cast<char16_t>(Read16(Block + Node.KeyStart + 2 * i));
        if (AsciiLower(unit) != AsciiLower(Key[i])) {
            return false;
        }
    }
    return true;
}

// Where the narrow text area starts in a buffer filled by GetFileVersionInfoA.
std::size_t NarrowAreaStart(std::size_t BlockLength) {
    return Align4(BlockLength);
}

} // namespace

std::size_t VersionBufferSize(std::size_t BlockLength) {
    // With S the narrow area start, the area spans 2*S+4 bytes: enough for each value offset up to
    // S to get its copy at S+2*offset with at least 4 bytes after it.
    return NarrowAreaStart(BlockLength) * 3 + 4;
}

std::optional<std::size_t> VersionBlockLength(const std::uint8_t* Block, std::size_t Size) {
    if (Block == nullptr) {
        return std::nullopt;
    }
    // Succeeds only when the root's stored length is at least 6 and fits within Size; that length
    // is then the block's length.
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
    // The path is consumed one component at a time; leading and repeated backslashes are skipped,
    // so an empty path or "\" alone gives the root's own value.
    while (!SubBlock.empty()) {
        if (SubBlock.front() == '\\') {
            SubBlock.remove_prefix(1);
            continue;
        }
        const std::size_t sep = SubBlock.find('\\');
        const std::u16string key = Utf8ToUtf16(SubBlock.substr(0, sep));
        // The rest keeps its leading backslash, which the next round skips.
        SubBlock = sep == std::string_view::npos ? std::string_view() : SubBlock.substr(sep);
        std::optional<TNodeView> found;
        // Children are searched in order and the first matching key wins, so of duplicate keys
        // only the earliest is reachable.
        std::size_t pos = node->ChildrenStart;
        while (pos < node->End) {
            const auto child = ReadNode(Block, node->End, pos);
            // An unreadable child ends the search of this level, which then counts as not found.
            if (!child) {
                break;
            }
            if (KeyMatches(Block, *child, key)) {
                found = child;
                break;
            }
            // The next sibling starts at Align4 of this child's End.
            pos = Align4(child->End);
        }
        if (!found) {
            return std::nullopt;
        }
        node = found;
    }
    // Worked path: "\StringFileInfo\040904b0\ProductName" descends three levels. The root's value
    // is reported as binary even when its type says text.
    return TVersionValue{node->ValueStart, node->ValueSize, node->Start != 0 && node->Text};
}

const char* PlaceNarrowText(void* Buffer, std::size_t BlockLength, std::size_t ValueOffset,
                            const std::string& Text, UINT* Len) {
    // The narrow copy of the value at ValueOffset lives at twice that offset in
    // the text area, so copies of different values never overlap.
    auto* buffer = static_cast<std::uint8_t*>(Buffer);
    // Since ValueOffset is at most BlockLength, room = 2*(S-ValueOffset)+4 stays at least 4.
    const std::size_t at = NarrowAreaStart(BlockLength) + 2 * ValueOffset;
    const std::size_t room = VersionBufferSize(BlockLength) - at; // at least 4
    std::string text = Text;
    // Text plus its terminator must fit in room; otherwise it is cut to room-1 bytes and then
    // moved back past UTF-8 continuation bytes so no character is split: room 4 and "aaé" (61 61
    // C3 A9) gives cut 3 on A9, then 2, leaving "aa".
    if (text.size() >= room) {
        std::size_t cut = room - 1;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text.resize(cut);
    }
    // Len counts the terminating zero as well as the text bytes.
    std::memcpy(buffer + at, text.c_str(), text.size() + 1);
    *Len = static_cast<UINT>(text.size() + 1);
    return reinterpret_cast<const char*>(buffer + at);
}

BOOL QueryVersionBuffer(const void* Block, const char* SubBlock, void** Buffer, UINT* Len) {
    if (Block == nullptr || SubBlock == nullptr || Buffer == nullptr || Len == nullptr) {
        return false;
    }
    // The buffer is writable: GetFileVersionInfoA filled it, and its text area is ours.
    auto* block = static_cast<std::uint8_t*>(const_cast<void*>(Block));
    // The root's stored length is both the search limit and the BlockLength that places the narrow
    // area, so Block must be the full buffer of VersionBufferSize(length) bytes.
    const std::size_t length = Read16(block);
    const auto value = FindVersionValue(block, length, SubBlock);
    if (!value) {
        return false;
    }
    // A binary value is handed back in place with Len in bytes; a text value is converted from
    // UTF-16 to UTF-8 and Buffer then points at its narrow copy in the text area.
    if (!value->Text) {
        *Buffer = block + value->Offset;
        *Len = static_cast<UINT>(value->Size);
        return true;
    }
    *Buffer = const_cast<char*>(PlaceNarrowText(
        block, length, value->Offset, Utf16ToUtf8(block + value->Offset, value->Size), Len));
    return true;
}

} // namespace vel
