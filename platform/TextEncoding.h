// The encodings that settings and layout files come in, told from their
// bytes, and the text that the INI rules (platform/IniText.h) work on for
// each. Plain C++: the system's ANSI code page is the platform's
// (AnsiToUtf8 and Utf8ToAnsi in platform/Files.h).
#pragma once

#include <string>
#include <string_view>

namespace vel {

enum class TTextEncoding {
    Utf8,    // valid UTF-8 without a byte-order mark (a new or empty file too)
    Utf8Bom, // UTF-8 after its byte-order mark EF BB BF
    Utf16Le, // UTF-16 after the byte-order mark FF FE (Notepad's "Unicode")
    Utf16Be, // UTF-16 after the byte-order mark FE FF
    Ansi     // anything else: bytes in the system's ANSI code page
};

// The encoding of a file's contents: a UTF-16 byte-order mark (little- or
// big-endian) first, then the UTF-8 one; a file without one is UTF-8 when all
// of it is valid UTF-8, and in the system's ANSI code page otherwise.
[[nodiscard]] TTextEncoding DetectTextEncoding(std::string_view Bytes);

// Well-formed UTF-8: no stray or missing continuation byte, no overlong form,
// no surrogate, nothing above U+10FFFF.
[[nodiscard]] bool IsValidUtf8(std::string_view Text);

// A file's contents as the INI rules read them. UTF-16 files become UTF-8
// without their byte-order mark (an unpaired surrogate in its three-byte form,
// a last odd byte in Tail), so that encoding the text again gives the file's
// bytes back exactly; every other file is its own bytes, a UTF-8 byte-order
// mark included.
struct TIniContents {
    TTextEncoding Encoding = TTextEncoding::Utf8;
    std::string Text;
    std::string Tail;
};

[[nodiscard]] TIniContents DecodeIniContents(std::string Bytes);
// The file's bytes for the contents: a UTF-16 file with its byte-order mark.
[[nodiscard]] std::string EncodeIniContents(const TIniContents& Contents);

} // namespace vel
