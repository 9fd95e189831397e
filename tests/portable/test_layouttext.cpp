// Which files can be layout files: text as editors write it, not too large.
#include "Check.h"

#include "layout/Layout.h"

#include <string>

using namespace vel;

namespace {

// Text as UTF-16 with its byte order mark; ASCII only.
std::string Utf16(const std::string& Ascii, bool LittleEndian) {
    // FF FE marks little-endian and FE FF big-endian; each ASCII byte then gets a zero byte after
    // it (little) or before it (big).
    std::string out = LittleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : Ascii) {
        out += LittleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return out;
}

// The base text of the rows; the Ctrl+Z and NUL rows add a byte before or after it.
const std::string Saved = "[Window]\nAlign=0\nFormStyle=3\n[PanelHole]\nLeft=61\n";

} // namespace

TEST_CASE(layoutText) {
    struct TRow {
        const char* Name;
        std::string Bytes;
        bool Layout;
    };
    // Tabs, CR, form feed, non-ASCII bytes and a final Ctrl+Z pass; NUL, other control bytes and
    // Ctrl+Z anywhere but last fail; UTF-16 needs its mark, an even length and no control
    // characters; the size may equal MaxLayoutFileSize but not exceed it by one byte.
    const TRow rows[] = {
        {"as the program writes it", Saved, true},
        {"empty: every row takes its default", "", true},
        {"CRLF, tabs, a comment", "; mine\r\n[Window]\r\n\tAlign = 0\r\n", true},
        {"UTF-8 with its byte order mark", "\xEF\xBB\xBF[Window]\nAlign=0\n", true},
        {"Shift_JIS comment", "; \x93\xae\x89\xe6\n[Window]\nAlign=0\n", true},
        {"Ctrl+Z at the end", Saved + "\x1A", true},
        {"form feed", "[Window]\f\nAlign=0\n", true},
        {"UTF-16 little-endian", Utf16(Saved, true), true},
        {"UTF-16 big-endian", Utf16(Saved, false), true},
        {"a NUL byte", Saved + std::string(1, '\0'), false},
        {"a control byte", "[Window]\x01\nAlign=0\n", false},
        {"Ctrl+Z before the end", "\x1A" + Saved, false},
        {"escape", "\x1B[31m", false},
        {"NUL bytes without a byte order mark", Utf16(Saved, true).substr(2), false},
        {"UTF-16 with an odd byte left over", Utf16(Saved, true) + "x", false},
        {"UTF-16 with a control character", Utf16("[Window]\x02", true), false},
        {"UTF-16 with a NUL", Utf16(std::string("[W\0]", 4), false), false},
        {"the largest size", std::string(MaxLayoutFileSize, 'a'), true},
        {"one byte more", std::string(MaxLayoutFileSize + 1, 'a'), false},
        {"a PNG header", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
    };
    for (const TRow& row : rows) {
        ROW(row.Name);
        // Only the raw bytes are given, so text or not is judged from them alone.
        CHECK_EQ(IsLayoutText(row.Bytes), row.Layout);
    }
}
