// The version library on Windows: the program file's real VERSIONINFO
// resource (compiled by windres from the build's description), read by the
// system's own functions. The W functions are used so that a path outside
// the ANSI code page works and the values arrive as UTF-16 whatever the
// code page: the program's text is UTF-8, placed in the buffer's text area
// as on Linux.
#include "platform/Version.h"

#include "platform/AsciiCase.h"
#include "platform/LittleEndian.h"
#include "platform/win32/Utf.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <optional>
#include <vector>

namespace vel {

namespace {

// Whether a path of keys names a text value: those under StringFileInfo.
bool IsTextPath(const char* SubBlock) {
    return StartsIgnoringAsciiCase(SubBlock, "\\StringFileInfo\\");
}

// The file's version block as the system reads it, cut to the block's own length.
std::optional<std::vector<std::uint8_t>> ReadVersionBlock(const char* Filename) {
    if (Filename == nullptr) {
        return std::nullopt;
    }
    const std::wstring path = Widen(Filename);
    ::DWORD ignored = 0;
    const ::DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> data(size);
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, data.data())) {
        return std::nullopt;
    }
    const auto length = VersionBlockLength(data.data(), data.size());
    if (!length) {
        return std::nullopt;
    }
    data.resize(*length);
    return data;
}

} // namespace

DWORD GetFileVersionInfoSizeA(const char* Filename, DWORD* Handle) {
    if (Handle != nullptr) {
        *Handle = 0;
    }
    const auto block = ReadVersionBlock(Filename);
    return block ? static_cast<DWORD>(VersionBufferSize(block->size())) : 0;
}

BOOL GetFileVersionInfoA(const char* Filename, DWORD /*Handle*/, DWORD Len, void* Data) {
    if (Data == nullptr) {
        return false;
    }
    const auto block = ReadVersionBlock(Filename);
    if (!block || Len < VersionBufferSize(block->size())) {
        return false;
    }
    auto* out = static_cast<std::uint8_t*>(Data);
    std::memcpy(out, block->data(), block->size());
    std::memset(out + block->size(), 0, VersionBufferSize(block->size()) - block->size());
    return true;
}

BOOL VerQueryValueA(const void* Block, const char* SubBlock, void** Buffer, UINT* Len) {
    if (Block == nullptr || SubBlock == nullptr || Buffer == nullptr || Len == nullptr) {
        return false;
    }
    void* value = nullptr;
    ::UINT length = 0;
    if (!::VerQueryValueW(Block, Widen(SubBlock).c_str(), &value, &length) || value == nullptr) {
        return false;
    }
    if (!IsTextPath(SubBlock)) {
        *Buffer = value;
        *Len = static_cast<UINT>(length);
        return true;
    }
    // The text's narrow copy goes to the buffer's text area, after the block
    // that GetFileVersionInfoA filled (the area it was given room for).
    const auto* base = static_cast<const std::uint8_t*>(Block);
    const std::size_t blockLength = Read16(base);
    const auto* text = static_cast<const wchar_t*>(value);
    const std::size_t offset =
        static_cast<std::size_t>(reinterpret_cast<const std::uint8_t*>(text) - base);
    if (offset >= blockLength) {
        return false;
    }
    // The buffer is writable: GetFileVersionInfoA filled it, and its text area is ours.
    *Buffer = const_cast<char*>(
        PlaceNarrowText(const_cast<void*>(Block), blockLength, offset,
                        Narrow(std::wstring_view(text, wcsnlen(text, length))), Len));
    return true;
}

} // namespace vel
