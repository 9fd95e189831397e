// The encoding of a settings or layout file told from its bytes, and the text
// the INI rules get for it, which gives the file's bytes back exactly.
#include "Check.h"

#include "platform/TextEncoding.h"

using namespace vel;

namespace {

// Gives each encoding a readable label, so that a failed CHECK_EQ prints names rather than enum
// values; any value not listed here, Ansi included, prints as "ANSI".
const char* Name(TTextEncoding E) {
    switch (E) {
    case TTextEncoding::Utf8:
        return "UTF-8";
    case TTextEncoding::Utf8Bom:
        return "UTF-8 with BOM";
    case TTextEncoding::Utf16Le:
        return "UTF-16LE";
    case TTextEncoding::Utf16Be:
        return "UTF-16BE";
    default:
        return "ANSI";
    }
}

} // namespace

// A BOM settles the answer by itself, even when the bytes after it are not valid UTF-8. Without a
// BOM, input that is wholly valid UTF-8 (no bytes at all, or NUL bytes as in the last row) gives
// Utf8. Any malformed sequence gives Ansi: a lone continuation byte, a sequence cut short, an
// overlong form, a surrogate or a value above U+10FFFF.
TEST_CASE(detect) {
    struct TRow {
        const char* Name;
        std::string Bytes;
        TTextEncoding Expected;
    };
    // Rows holding NUL bytes build their std::string with an explicit length, because the literal
    // alone would stop at the first NUL. The "half a UTF-16 BOM" row shows that a single 0xFF byte
    // is not taken as a BOM.
    const TRow rows[] = {
        {"empty", "", TTextEncoding::Utf8},
        {"ASCII", "[Cfg]\r\nCount=0\r\n", TTextEncoding::Utf8},
        {"UTF-8 Japanese", "[Cfg]\nFileName1=C:\\動画\\広い.vhl\n", TTextEncoding::Utf8},
        {"UTF-8 emoji", "FileName1=\xF0\x9F\x8E\xAC.vhl", TTextEncoding::Utf8},
        {"UTF-8 BOM", "\xEF\xBB\xBF[Cfg]\n", TTextEncoding::Utf8Bom},
        {"UTF-8 BOM, then bytes that are not UTF-8", "\xEF\xBB\xBF\x93\xAE",
         TTextEncoding::Utf8Bom},
        {"UTF-16LE BOM", std::string("\xFF\xFE[\0C\0", 6), TTextEncoding::Utf16Le},
        {"UTF-16LE BOM alone", "\xFF\xFE", TTextEncoding::Utf16Le},
        {"UTF-16BE BOM", std::string("\xFE\xFF\0[\0C", 6), TTextEncoding::Utf16Be},
        {"code page 932 (動画)", "FileName1=C:\\\x93\xAE\x89\xE6\\a.vhl", TTextEncoding::Ansi},
        {"code page 1252 (é)", "FileName1=caf\xE9.vhl", TTextEncoding::Ansi},
        {"lone continuation byte", "a\x80", TTextEncoding::Ansi},
        {"cut short at the end", "a\xE5\x8B", TTextEncoding::Ansi},
        {"overlong slash", "\xC0\xAF", TTextEncoding::Ansi},
        {"surrogate in UTF-8", "\xED\xA0\x80", TTextEncoding::Ansi},
        {"above U+10FFFF", "\xF4\x90\x80\x80", TTextEncoding::Ansi},
        {"half a UTF-16 BOM", "\xFF[Cfg]", TTextEncoding::Ansi},
        {"UTF-16LE without BOM", std::string("[\0C\0f\0g\0]\0", 10), TTextEncoding::Utf8},
    };
    for (const TRow& row : rows) {
        // ROW labels the checks that follow with the row's name, so a failure reports which input
        // broke.
        ROW(row.Name);
        CHECK_EQ(std::string(Name(DetectTextEncoding(row.Bytes))), std::string(Name(row.Expected)));
    }
}

// UTF-16 becomes UTF-8 without its BOM; everything else stays as it is. And
// encoding the text again gives the very bytes that were read.
TEST_CASE(decodeAndEncodeBack) {
    struct TRow {
        const char* Name;
        std::string Bytes;
        std::string Text;
    };
    // The first row is 16 bytes: 2 for the BOM and 7 units of 2 bytes each. Unpaired surrogates
    // become three-byte sequences of their own instead of being replaced. An odd trailing byte is
    // dropped from Text, yet re-encoding still gives all 5 bytes back, so the round trip depends
    // on more than the encoding and the text.
    const TRow rows[] = {
        {"UTF-16LE", std::string("\xFF\xFE[\0C\0]\0\r\0\n\0\xD5\x52\x3B\x75", 16), "[C]\r\n動画"},
        {"UTF-16BE", std::string("\xFE\xFF\0[\0C\0]\0\n\x52\xD5", 12), "[C]\n動"},
        {"UTF-16LE pair", std::string("\xFF\xFE\x3C\xD8\xAC\xDF", 6), "\xF0\x9F\x8E\xAC"},
        {"UTF-16LE unpaired surrogates",
         std::string("\xFF\xFE\x3C\xD8"
                     "a\0\xAC\xDF",
                     8),
         "\xED\xA0\xBC"
         "a\xED\xBE\xAC"},
        {"UTF-16LE NUL",
         std::string("\xFF\xFE"
                     "a\0\0\0b\0",
                     8),
         std::string("a\0b", 3)},
        {"UTF-16LE odd length",
         std::string("\xFF\xFE"
                     "a\0b",
                     5),
         "a"},
        {"UTF-8 BOM kept", "\xEF\xBB\xBF[Cfg]\n", "\xEF\xBB\xBF[Cfg]\n"},
        {"ANSI bytes kept", "a=\x93\xAE\x89\xE6", "a=\x93\xAE\x89\xE6"},
    };
    for (const TRow& row : rows) {
        ROW(row.Name);
        // Decoding and then encoding must reproduce the input exactly, so a file read and written
        // back unchanged keeps its bytes.
        const TIniContents contents = DecodeIniContents(row.Bytes);
        CHECK_EQ(contents.Text, row.Text);
        CHECK_EQ(EncodeIniContents(contents), row.Bytes);
    }
}

// Text written fresh as UTF-16 starts with a BOM. A code point above U+FFFF becomes a surrogate
// pair, 4 bytes for the emoji. A byte that is not valid UTF-8 is written as U+FFFD rather than
// dropped.
TEST_CASE(utf16Written) {
    struct TRow {
        const char* Name;
        TTextEncoding Encoding;
        std::string Text;
        std::string Bytes;
    };
    const TRow rows[] = {
        {"LE", TTextEncoding::Utf16Le, "a\n動",
         std::string("\xFF\xFE"
                     "a\0\n\0\xD5\x52",
                     8)},
        {"BE", TTextEncoding::Utf16Be, "a\n動", std::string("\xFE\xFF\0a\0\n\x52\xD5", 8)},
        {"LE emoji", TTextEncoding::Utf16Le, "\xF0\x9F\x8E\xAC",
         std::string("\xFF\xFE\x3C\xD8\xAC\xDF", 6)},
        {"malformed byte as U+FFFD", TTextEncoding::Utf16Le, "\x80",
         std::string("\xFF\xFE\xFD\xFF", 4)},
    };
    for (const TRow& row : rows) {
        ROW(row.Name);
        CHECK_EQ(EncodeIniContents({row.Encoding, row.Text, ""}), row.Bytes);
    }
}
