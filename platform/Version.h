// The program file's version block: on Windows its VERSIONINFO resource; on
// Linux, which has no version resources, a section of its own in the
// program's ELF file (platform/posix/), laid out exactly as a 32-bit Windows
// version resource (VS_VERSIONINFO with
// VS_FIXEDFILEINFO, StringFileInfo with its string tables, VarFileInfo with
// the translation list). As in the real resource, keys and string values are
// UTF-16LE; VerQueryValueA hands out the program's narrow text, UTF-8, in the
// part of the caller's buffer that follows the block (the reason why
// GetFileVersionInfoSizeA asks for more room than the block itself takes).
// Plain C++: no Qt, no OS header.
#pragma once

#include "platform/Utf16.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vel {

// The size of buffer that GetFileVersionInfoA needs for the file's version
// block, or 0 when the file has none. Handle is set to 0.
DWORD GetFileVersionInfoSizeA(const char* Filename, DWORD* Handle);
// Reads the file's version block into Data, which must hold at least the size
// given by GetFileVersionInfoSizeA; false (0) when there is none or Len is too small.
BOOL GetFileVersionInfoA(const char* Filename, DWORD Handle, DWORD Len, void* Data);
// Looks up a value by its path of keys, each preceded by "\" ("\" alone is the
// fixed file information), keys compared without regard to ASCII case. Data:
// Buffer points into the block and Len is its size in bytes; text: Buffer is
// the value as UTF-8 text and Len its length in bytes with the final NUL.
// Block must have been filled by GetFileVersionInfoA.
BOOL VerQueryValueA(const void* Block, const char* SubBlock, void** Buffer, UINT* Len);

// ---- the layout, for the build's generator, the tests and the fuzzer --------

// These constants have the values Windows gives them; beside <windows.h>,
// which makes them macros, its macros serve.
#ifndef VS_FFI_SIGNATURE
inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
#endif
#ifndef VS_FFI_STRUCVERSION
inline constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
#endif
#ifndef VS_FFI_FILEFLAGSMASK
inline constexpr DWORD VS_FFI_FILEFLAGSMASK = 0x0000003F;
#endif
#ifndef VOS__WINDOWS32
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name Windows gives it
inline constexpr DWORD VOS__WINDOWS32 = 0x00000004;
#endif
#ifndef VFT_APP
inline constexpr DWORD VFT_APP = 0x00000001;
#endif

// VS_FIXEDFILEINFO, thirteen 32-bit little-endian values.
struct TFixedFileInfo {
    DWORD dwSignature = VS_FFI_SIGNATURE;
    DWORD dwStrucVersion = VS_FFI_STRUCVERSION;
    DWORD dwFileVersionMS = 0;
    DWORD dwFileVersionLS = 0;
    DWORD dwProductVersionMS = 0;
    DWORD dwProductVersionLS = 0;
    DWORD dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
    DWORD dwFileFlags = 0;
    DWORD dwFileOS = VOS__WINDOWS32;
    DWORD dwFileType = VFT_APP;
    DWORD dwFileSubtype = 0;
    DWORD dwFileDateMS = 0;
    DWORD dwFileDateLS = 0;
};

struct TVersionStringTable {
    std::string Key; // eight hexadecimal digits: language id, then code page
    std::vector<std::pair<std::string, std::string>> Values; // UTF-8 names and values
};

struct TVersionDescription {
    TFixedFileInfo Fixed;
    std::vector<TVersionStringTable> Tables;
    // Absent: the block has no VarFileInfo at all.
    std::optional<std::vector<DWORD>> Translations;
};

// The block in the version-resource layout.
[[nodiscard]] std::vector<std::uint8_t> BuildVersionBlock(const TVersionDescription& Description);

// Reads a description: "Name=Value" lines ("#" starts a comment line):
// FileVersion and ProductVersion as four dotted numbers, Translation as
// language and code page in hexadecimal ("0411 03A4", more than one pair
// separated by ","), and "String.Name" for each string value, in order.
// Empty on a malformed line, with the reason in Error.
[[nodiscard]] std::optional<TVersionDescription> ParseVersionDescription(std::string_view Text,
                                                                         std::string* Error);

// A value found in a block: where its bytes lie and how they are meant.
struct TVersionValue {
    std::size_t Offset = 0; // from the start of the block
    std::size_t Size = 0;   // in bytes, within the block
    bool Text = false;      // UTF-16LE text, otherwise data
};

// The root node's length when the block starts with a well-formed one that fits in Size.
[[nodiscard]] std::optional<std::size_t> VersionBlockLength(const std::uint8_t* Block,
                                                            std::size_t Size);
// Finds a value by its path of keys within Size bytes of Block; never reads past them.
[[nodiscard]] std::optional<TVersionValue>
FindVersionValue(const std::uint8_t* Block, std::size_t Size, std::string_view SubBlock);

// ---- the buffer that GetFileVersionInfoA fills --------------------------------
// The block, then room for narrow (UTF-8) copies of its text values.

// The buffer's size for a block of BlockLength bytes.
[[nodiscard]] std::size_t VersionBufferSize(std::size_t BlockLength);
// Copies Text, the narrow form of the text value at ValueOffset in the block,
// into the buffer's text area (cut at a character boundary should it not
// fit); Len is set to its length with the final NUL.
const char* PlaceNarrowText(void* Buffer, std::size_t BlockLength, std::size_t ValueOffset,
                            const std::string& Text, UINT* Len);
// VerQueryValueA on such a buffer, by this program's own reading of the block.
BOOL QueryVersionBuffer(const void* Block, const char* SubBlock, void** Buffer, UINT* Len);

} // namespace vel
