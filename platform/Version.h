// The program file's version block. Linux has no version resources, so the
// build stores the block in a section of its own in the program's ELF file,
// laid out exactly as a 32-bit Windows version resource (VS_VERSIONINFO with
// VS_FIXEDFILEINFO, StringFileInfo with its string tables, VarFileInfo with
// the translation list). As in the real resource, keys and string values are
// UTF-16LE; VerQueryValueA hands out the program's narrow text, UTF-8, in the
// part of the caller's buffer that follows the block (the reason why
// GetFileVersionInfoSizeA asks for more room than the block itself takes).
// Plain C++: no Qt, no X11.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vel {

// The ELF section that holds the block.
inline constexpr const char* VersionSectionName = ".velframe.version";

// The size of buffer that GetFileVersionInfoA needs for the file's version
// block, or 0 when the file has none. Handle is set to 0.
DWORD GetFileVersionInfoSizeA(const char* Filename, DWORD* Handle);
// Reads the file's version block into Data, which must hold at least the size
// given by GetFileVersionInfoSizeA; FALSE when there is none or Len is too small.
BOOL GetFileVersionInfoA(const char* Filename, DWORD Handle, DWORD Len, void* Data);
// Looks up a value by its path of keys, each preceded by "\" ("\" alone is the
// fixed file information), keys compared without regard to ASCII case. Data:
// Buffer points into the block and Len is its size in bytes; text: Buffer is
// the value as UTF-8 text and Len its length in bytes with the final NUL.
// Block must have been filled by GetFileVersionInfoA.
BOOL VerQueryValueA(const void* Block, const char* SubBlock, void** Buffer, UINT* Len);

// ---- the layout, for the build's generator, the tests and the fuzzer --------

inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
inline constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
inline constexpr DWORD VS_FFI_FILEFLAGSMASK = 0x0000003F;
inline constexpr DWORD VOS__WINDOWS32 = 0x00000004;
inline constexpr DWORD VFT_APP = 0x00000001;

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
// UTF-16LE text (up to its first NUL) as UTF-8; unpaired surrogates become U+FFFD.
[[nodiscard]] std::string Utf16ToUtf8(const std::uint8_t* Data, std::size_t Size);

// Reads Size bytes at Offset of a file; false when they are not all there.
using TReadAt = std::function<bool(std::uint64_t Offset, void* Data, std::size_t Size)>;
// The contents of a named section of a 32- or 64-bit little-endian ELF file.
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
FindElfSection(const TReadAt& Read, std::uint64_t FileSize, std::string_view Name);

} // namespace vel
