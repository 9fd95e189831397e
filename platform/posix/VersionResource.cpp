// The version library on Linux: the block is read from the program file's
// ELF section (see tools/mkversion.cpp).
#include "platform/Version.h"
#include "platform/posix/ElfSection.h"

#include <cstring>
#include <fstream>

namespace vel {

namespace {

// Seeks to the end to learn the file's size, then lets FindElfSection read at any offset through
// the lambda below; a null name, an unopenable file or an empty file gives nullopt.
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
    if (end <= 0) {
        return std::nullopt;
    }
    // clear() resets the eof and fail flags left by an earlier read, since a seek on a failed
    // stream does nothing; a read counts as whole if all Size bytes arrived, even when it also hit
    // the end of file.
    const TReadAt read = [&file](std::uint64_t Offset, void* Data, std::size_t Size) {
        file.clear();
        file.seekg(static_cast<std::streamoff>(Offset));
        file.read(static_cast<char*>(Data), static_cast<std::streamsize>(Size));
        return file.good() || (file.eof() && static_cast<std::size_t>(file.gcount()) == Size);
    };
    return FindElfSection(read, static_cast<std::uint64_t>(end), VersionSectionName);
}

} // namespace

DWORD GetFileVersionInfoSizeA(const char* Filename, DWORD* Handle) {
    // Handle is always zeroed and never read back: GetFileVersionInfoA ignores it.
    if (Handle != nullptr) {
        *Handle = 0;
    }
    const auto section = ReadVersionSection(Filename);
    if (!section) {
        return 0;
    }
    const auto length = VersionBlockLength(section->data(), section->size());
    return length ? static_cast<DWORD>(VersionBufferSize(*length)) : 0;
}

BOOL GetFileVersionInfoA(const char* Filename, DWORD /*Handle*/, DWORD Len, void* Data) {
    if (Data == nullptr) {
        return false;
    }
    const auto section = ReadVersionSection(Filename);
    if (!section) {
        return false;
    }
    const auto length = VersionBlockLength(section->data(), section->size());
    // Len must cover the padded buffer size, not just the block length.
    if (!length || Len < VersionBufferSize(*length)) {
        return false;
    }
    auto* out = static_cast<std::uint8_t*>(Data);
    std::memcpy(out, section->data(), *length);
    // The bytes between the block's length and the padded size are zeroed.
    std::memset(out + *length, 0, VersionBufferSize(*length) - *length);
    return true;
}

BOOL VerQueryValueA(const void* Block, const char* SubBlock, void** Buffer, UINT* Len) {
    return QueryVersionBuffer(Block, SubBlock, Buffer, Len);
}

} // namespace vel
