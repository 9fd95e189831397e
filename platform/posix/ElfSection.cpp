/*
 * Finds a named section of an ELF file read through a callback, checking each offset and size
 * against the file size before any read. It reads the file header, then reads section headers on
 * demand through a local lambda that reuses one entry buffer, and handles extended numbering
 * through entry 0. It then loads the section-name string table and scans the entries in order,
 * returning the contents of the first whose name matches. Any inconsistency or failed read gives
 * nullopt.
 */
#include "platform/posix/ElfSection.h"

#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vel {

namespace {

// Nothing this program reads is anywhere near this; a larger size means a damaged file.
constexpr std::uint64_t MaxSectionSize = 1U << 20;

} // namespace

std::optional<std::vector<std::uint8_t>> FindElfSection(const TReadAt& Read, std::uint64_t FileSize,
                                                        std::string_view Name) {
    std::uint8_t header[64] = {};
    // 52 bytes is the size of a 32-bit header. At most 64 bytes are read, so a 32-bit file of 52
    // to 63 bytes reads only what is there.
    if (FileSize < 52 || !Read(0, header, std::min<std::uint64_t>(FileSize, 64))) {
        return std::nullopt;
    }
    if (std::memcmp(header,
                    "\x7F"
                    "ELF",
                    4) != 0 ||
        header[5] != 1 /* little-endian */) {
        return std::nullopt;
    }
    // Byte 4 is the class, 1 for 32-bit and 2 for 64-bit; any other value is refused.
    const bool wide = header[4] == 2;
    if (!wide && header[4] != 1) {
        return std::nullopt;
    }
    if (wide && FileSize < 64) {
        return std::nullopt;
    }
    const std::uint64_t shoff = wide ? Read64(header + 0x28) : Read32(header + 0x20);
    const std::size_t entsize = Read16(header + (wide ? 0x3A : 0x2E));
    std::uint64_t count = Read16(header + (wide ? 0x3C : 0x30));
    std::uint64_t strndx = Read16(header + (wide ? 0x3E : 0x32));
    const std::size_t minEntry = wide ? 64 : 40;
    // An entry must hold at least a whole header of its class and at most 256 bytes, which bounds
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
        const std::uint64_t at = shoff + Index * entsize;
        // The offset is compared with FileSize before the subtraction, so the subtraction cannot
        // wrap below zero.
        if (at > FileSize || FileSize - at < entsize || !Read(at, entry.data(), entsize)) {
            return std::nullopt;
        }
        const std::uint8_t* e = entry.data();
        if (wide) {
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
        // Under extended numbering, entry 0's Size holds the real section count, and its Link
        // holds the string table's index.
        if (count == 0) {
            count = first->Size;
        }
        if (strndx == 0xFFFF) {
            strndx = first->Link;
        }
    }
    // All headers must fit in the file. For example, FileSize 1000, shoff 600 and entsize 40 allow
    // at most 10 entries.
    if (count == 0 || count > (FileSize - shoff) / entsize || strndx >= count) {
        return std::nullopt;
    }
    constexpr std::uint32_t SHT_NOBITS = 8;
    auto contents = [&](const TSection& S) -> std::optional<std::vector<std::uint8_t>> {
        // NOBITS sections have no bytes in the file, and anything over 1 MiB is refused.
        if (S.Type == SHT_NOBITS || S.Size > MaxSectionSize || S.Offset > FileSize ||
            FileSize - S.Offset < S.Size) {
            return std::nullopt;
        }
        std::vector<std::uint8_t> data(static_cast<std::size_t>(S.Size));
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
        // A name offset outside the table skips that entry rather than failing the search.
        if (s->Name >= names->size()) {
            continue;
        }
        const char* begin = reinterpret_cast<const char*>(names->data()) + s->Name;
        const std::size_t room = names->size() - s->Name;
        const std::size_t length = strnlen(begin, room);
        // The length must be below room, so the name ends with a NUL inside the table. An
        // unterminated last name never matches.
        if (length < room && std::string_view(begin, length) == Name) {
            return contents(*s);
        }
    }
    return std::nullopt;
}

} // namespace vel
