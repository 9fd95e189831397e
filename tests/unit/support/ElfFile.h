// Test fixtures: minimal little-endian ELF files holding the sections a test
// gives them, to stand for program files with or without a version block.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace vel::testsupport {

using Bytes = std::vector<std::uint8_t>;
using Sections = std::vector<std::pair<std::string, Bytes>>;

// Writes the low Size bytes of V at At, least significant byte first. B must already hold At +
// Size bytes, because the bytes are stored by index and not appended.
inline void Put(Bytes& B, std::size_t At, std::uint64_t V, int Size) {
    for (int i = 0; i < Size; ++i) {
        B[At + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(V >> (8 * i));
    }
}

// Header, the sections' contents, the section-name table, then the section headers.
inline Bytes MakeElf(const Sections& Contents, bool Wide = true) {
    // Wide selects 64-bit ELF, with a 64-byte header and 64-byte section headers; otherwise the
    // sizes are 52 and 40.
    const std::size_t ehsize = Wide ? 64 : 52;
    const std::size_t shentsize = Wide ? 64 : 40;
    Bytes file(ehsize, 0);
    // The name table starts with a NUL, so name offset 0 means the empty name. Each entry records
    // its name's offset before that name is appended.
    std::string names(1, '\0');
    struct Entry {
        std::size_t Name, Offset, Size;
        std::uint32_t Type;
    };
    std::vector<Entry> entries;
    for (const auto& [name, data] : Contents) {
        entries.push_back({names.size(), file.size(), data.size(), 1 /* PROGBITS */});
        names += name + '\0';
        file.insert(file.end(), data.begin(), data.end());
    }
    // The section-name table is itself the last section, and its size is set only after its own
    // name has been added. With a single section ".a", the table holds 1 + 3 + 10 = 14 bytes.
    entries.push_back({names.size(), file.size(), 0, 3 /* STRTAB */});
    names += std::string(".shstrtab") + '\0';
    entries.back().Size = names.size();
    file.insert(file.end(), names.begin(), names.end());
    // Padding to a multiple of 8 aligns the section header table that follows.
    while (file.size() % 8 != 0) {
        file.push_back(0);
    }
    const std::size_t shoff = file.size();
    // Section header 0 stays all zero as the null entry, so entry i is written at index i + 1.
    file.resize(shoff + shentsize * (entries.size() + 1), 0); // entry 0 stays null
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t at = shoff + shentsize * (i + 1);
        Put(file, at, entries[i].Name, 4);
        Put(file, at + 4, entries[i].Type, 4);
        if (Wide) {
            Put(file, at + 24, entries[i].Offset, 8);
            Put(file, at + 32, entries[i].Size, 8);
        } else {
            Put(file, at + 16, entries[i].Offset, 4);
            Put(file, at + 20, entries[i].Size, 4);
        }
    }
    std::memcpy(file.data(),
                "\x7F"
                "ELF",
                4);
    file[4] = Wide ? 2 : 1; // class
    file[5] = 1;            // little-endian
    file[6] = 1;            // version
    Put(file, 16, 2, 2);    // executable
    Put(file, 18, Wide ? 62 : 3, 2);
    Put(file, 20, 1, 4);
    // Writes the section header offset, the header size, the entry size, the entry count including
    // the null entry, and the name table's index. That index equals entries.size(), because the
    // last entry sits at header index size.
    Put(file, Wide ? 0x28 : 0x20, shoff, Wide ? 8 : 4);
    Put(file, Wide ? 0x34 : 0x28, ehsize, 2);
    Put(file, Wide ? 0x3A : 0x2E, shentsize, 2);
    Put(file, Wide ? 0x3C : 0x30, entries.size() + 1, 2);
    Put(file, Wide ? 0x3E : 0x32, entries.size(), 2);
    return file;
}

// Replaces any existing contents; returns false if the file could not be opened or written.
inline bool WriteFile(const std::string& Path, const Bytes& Data) {
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Data.data()),
              static_cast<std::streamsize>(Data.size()));
    return static_cast<bool>(out);
}

} // namespace vel::testsupport
