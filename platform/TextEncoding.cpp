/*
 * Tells a settings file's encoding from its leading bytes, and turns UTF-16 files into UTF-8 text
 * and back so that the round trip keeps every byte. DetectTextEncoding looks for the byte-order
 * marks, then decides on validity with NextCodePoint. DecodeIniContents leaves files that are not
 * UTF-16 untouched; a UTF-16 file is decoded after its mark, with an odd last byte kept in Tail.
 * EncodeIniContents writes the mark, encodes the text again and appends Tail. NextCodePoint lets
 * surrogates in three-byte form through, so an unpaired surrogate from Utf16ToText encodes back to
 * the same unit.
 */
#include "platform/TextEncoding.h"

#include "platform/Utf16.h"

#include <cstdint>

namespace vel {

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeMark = "\xFF\xFE";
constexpr std::string_view Utf16BeMark = "\xFE\xFF";

// The code point that starts at Text[I] and its length in bytes. Surrogates
// in their three-byte form are taken (decoded UTF-16 text holds them when the
// file had them unpaired); anything else that is malformed is one byte of
// U+FFFD.
std::uint32_t NextCodePoint(std::string_view Text, std::size_t I, std::size_t& Length,
                            bool& Surrogate) {
    const auto b = static_cast<unsigned char>(Text[I]);
    Length = 1;
    Surrogate = false;
    if (b < 0x80) {
        return b;
    }
    std::size_t len = 0;
    std::uint32_t c = 0;
    // The lead byte's high bits give the length: 110xxxxx is two bytes, 1110xxxx three, 11110xxx
    // four. A continuation byte, or a byte from F8 up, in lead position falls to the else branch.
    if ((b & 0xE0) == 0xC0) {
        len = 2;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        c = b & 0x07;
    } else {
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text gives U+FFFD with Length 1, so the caller moves on
    // by one byte.
    if (I + len > Text.size()) {
        return 0xFFFD;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto t = static_cast<unsigned char>(Text[I + k]);
        if ((t & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        c = (c << 6) | (t & 0x3F);
    }
    // Overlong forms are refused: C0 80 decodes to 0, below the two-byte least of 0x80. F4 90 80
    // 80 decodes to 0x110000, above the limit.
    const std::uint32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (c < least || c > 0x10FFFF) {
        return 0xFFFD;
    }
    // A surrogate comes back as a code point with its full Length, and the caller decides what to
    // do with it: IsValidUtf8 rejects it, while TextToUtf16 writes it as one unit.
    Surrogate = c >= 0xD800 && c <= 0xDFFF;
    Length = len;
    return c;
}

std::uint32_t Unit(std::string_view Bytes, std::size_t I, bool BigEndian) {
    const auto a = static_cast<unsigned char>(Bytes[I]);
    const auto b = static_cast<unsigned char>(Bytes[I + 1]);
    // The caller's loop ensures that Bytes holds at least I + 2 bytes.
    return BigEndian ? (a << 8) | b : (b << 8) | a;
}

void AppendUnit(std::string& Out, std::uint32_t U, bool BigEndian) {
    const auto high = static_cast<char>(U >> 8);
    const auto low = static_cast<char>(U & 0xFF);
    // Only the low 16 bits of U are written; TextToUtf16 passes only values below 0x10000.
    Out += BigEndian ? high : low;
    Out += BigEndian ? low : high;
}

// UTF-16 code units (an even number of bytes) as UTF-8; an unpaired
// surrogate keeps its value in the three-byte form.
std::string Utf16ToText(std::string_view Bytes, bool BigEndian) {
    std::string out;
    out.reserve(Bytes.size());
    // A last odd byte is not read here; DecodeIniContents keeps it in Tail.
    for (std::size_t i = 0; i + 1 < Bytes.size(); i += 2) {
        std::uint32_t c = Unit(Bytes, i, BigEndian);
        // A high surrogate joins the next unit only when that unit is a low surrogate: D83D DE00
        // becomes 0x1F600. Any other high surrogate stays alone, and AppendUtf8 writes it in
        // three-byte form.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < Bytes.size()) {
            const std::uint32_t low = Unit(Bytes, i + 2, BigEndian);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string TextToUtf16(std::string_view Text, bool BigEndian) {
    std::string out;
    out.reserve(Text.size() * 2);
    for (std::size_t i = 0; i < Text.size();) {
        std::size_t length = 0;
        bool surrogate = false;
        std::uint32_t c = NextCodePoint(Text, i, length, surrogate);
        i += length;
        // Code points above U+FFFF split into a pair: 0x1F600 minus 0x10000 is 0xF600, which gives
        // D83D and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            AppendUnit(out, 0xD800 + (c >> 10), BigEndian);
            AppendUnit(out, 0xDC00 + (c & 0x3FF), BigEndian);
        } else {
            // A malformed byte arrives as U+FFFD with length 1 and is written as the unit FFFD.
            AppendUnit(out, c, BigEndian);
        }
    }
    return out;
}

} // namespace

bool IsValidUtf8(std::string_view Text) {
    for (std::size_t i = 0; i < Text.size();) {
        std::size_t length = 0;
        bool surrogate = false;
        const std::uint32_t c = NextCodePoint(Text, i, length, surrogate);
        // U+FFFD with Length 1 marks a failed decode; a real U+FFFD in the text has Length 3 and
        // passes.
        if (surrogate || (c == 0xFFFD && length == 1)) {
            return false;
        }
        i += length;
    }
    return true;
}

TTextEncoding DetectTextEncoding(std::string_view Bytes) {
    if (Bytes.starts_with(Utf16LeMark)) {
        return TTextEncoding::Utf16Le;
    }
    if (Bytes.starts_with(Utf16BeMark)) {
        return TTextEncoding::Utf16Be;
    }
    if (Bytes.starts_with(Utf8Mark)) {
        return TTextEncoding::Utf8Bom;
    }
    // An empty file is valid UTF-8, so it is reported as Utf8.
    return IsValidUtf8(Bytes) ? TTextEncoding::Utf8 : TTextEncoding::Ansi;
}

TIniContents DecodeIniContents(std::string Bytes) {
    TIniContents contents;
    contents.Encoding = DetectTextEncoding(Bytes);
    const bool bigEndian = contents.Encoding == TTextEncoding::Utf16Be;
    if (contents.Encoding != TTextEncoding::Utf16Le && !bigEndian) {
        // Utf8, Utf8Bom and Ansi contents keep their bytes, a UTF-8 mark included, so encoding
        // them again gives the same bytes.
        contents.Text = std::move(Bytes);
        return contents;
    }
    // Only a detected UTF-16 mark leads here, so there are always at least the two mark bytes to
    // drop.
    const std::string_view units = std::string_view(Bytes).substr(2);
    contents.Text = Utf16ToText(units, bigEndian);
    if (units.size() % 2 != 0) {
        // A 7-byte file has a 2-byte mark and 5 bytes after it: two units become text, and the
        // fifth byte goes to Tail.
        contents.Tail = units.substr(units.size() - 1);
    }
    return contents;
}

std::string EncodeIniContents(const TIniContents& Contents) {
    switch (Contents.Encoding) {
    case TTextEncoding::Utf16Le:
        return std::string(Utf16LeMark) + TextToUtf16(Contents.Text, false) + Contents.Tail;
    case TTextEncoding::Utf16Be:
        return std::string(Utf16BeMark) + TextToUtf16(Contents.Text, true) + Contents.Tail;
    default:
        // Tail comes back empty from DecodeIniContents for these encodings, so this returns the
        // text as read.
        return Contents.Text + Contents.Tail;
    }
}

} // namespace vel
