/*
 * Converts between UTF-8 and UTF-16 code units without any library. AppendUtf8 writes one code
 * point and writes a lone surrogate in three-byte form, which TextEncoding.cpp relies on for exact
 * round trips. Utf8ToUtf16 turns each malformed byte into U+FFFD and moves on by that one byte.
 * Utf16ToUtf8 reads each unit with Read16, stops at the first NUL unit and turns unpaired
 * surrogates into U+FFFD.
 */
#include "platform/Utf16.h"

#include "platform/LittleEndian.h"

namespace vel {

// The four-byte branch takes every value from 0x10000 up, so callers pass values up to 0x10FFFF.
// For example, 0xE9 gives C3 A9.
void AppendUtf8(std::string& Out, std::uint32_t C) {
    if (C < 0x80) {
        Out += static_cast<char>(C);
    } else if (C < 0x800) {
        Out += static_cast<char>(0xC0 | (C >> 6));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        Out += static_cast<char>(0xE0 | (C >> 12));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (C >> 18));
        Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    }
}

std::u16string Utf8ToUtf16(std::string_view S) {
    std::u16string out;
    std::size_t i = 0;
    while (i < S.size()) {
        const auto b = static_cast<unsigned char>(S[i]);
        std::uint32_t c = 0xFFFD;
        std::size_t n = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0 || (b & 0xF0) == 0xE0 || (b & 0xF8) == 0xF0) {
            const std::size_t len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
            std::uint32_t v = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
            bool ok = i + len <= S.size();
            // The loop stops at the first byte that is not a continuation byte. v is then not
            // used, because ok is false.
            for (std::size_t k = 1; ok && k < len; ++k) {
                const auto t = static_cast<unsigned char>(S[i + k]);
                ok = (t & 0xC0) == 0x80;
                v = (v << 6) | (t & 0x3F);
            }
            const std::uint32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
            // Surrogates, overlong forms and values above U+10FFFF are all refused, so the result
            // never holds a lone surrogate taken from the input.
            if (ok && v >= least && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
                c = v;
                n = len;
            }
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += n;
    }
    return out;
}

std::string Utf16ToUtf8(const std::uint8_t* Data, std::size_t Size) {
    std::string out;
    const std::size_t units = Size / 2;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t c = Read16(Data + 2 * i);
        // A NUL unit ends the text even when Size allows more units.
        if (c == 0) {
            break;
        }
        // A pair needs a following unit inside Size; an odd last byte is never read, since units
        // rounds down.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
            const std::uint32_t low = Read16(Data + 2 * (i + 1));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // A surrogate still here was unpaired and becomes U+FFFD, so the output is always
        // well-formed UTF-8.
        if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

} // namespace vel
