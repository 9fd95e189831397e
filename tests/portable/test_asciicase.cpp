// Case folding of names: ASCII letters only, so a UTF-8 name keeps its bytes.
#include "Check.h"

#include "platform/AsciiCase.h"

#include <string>

using namespace vel;

TEST_CASE(foldsOnlyAsciiLetters) {
    struct TRow {
        const char* Name;
        std::string Text;
        std::string Upper;
        std::string Lower;
    };
    const TRow rows[] = {
        {"empty", "", "", ""},
        {"letters", "User32.DLL", "USER32.DLL", "user32.dll"},
        // The neighbours of the letter ranges: @ [ ` { stay.
        {"range edges", "@AZ[`az{", "@AZ[`AZ{", "@az[`az{"},
        // UTF-8 bytes (é, Ａ, ア) and a Latin-1 byte are not letters here.
        {"beyond ASCII", "\xC3\xA9\xEF\xBC\xA1\xE3\x82\xA2\xC9x",
         "\xC3\xA9\xEF\xBC\xA1\xE3\x82\xA2\xC9X", "\xC3\xA9\xEF\xBC\xA1\xE3\x82\xA2\xC9x"},
    };
    for (const TRow& row : rows) {
        ROW(row.Name);
        CHECK_EQ(AsciiUpper(row.Text), row.Upper);
        CHECK_EQ(AsciiLower(row.Text), row.Lower);
    }
    CHECK_EQ(AsciiLower(u'Q'), u'q');
    CHECK_EQ(AsciiLower(u'\xFF31'), u'\xFF31'); // Ｑ, fullwidth
}

TEST_CASE(comparesIgnoringAsciiCase) {
    struct TRow {
        const char* A;
        const char* B;
        bool Same;
        bool Starts; // A begins with B
    };
    const TRow rows[] = {
        {"FileName1", "filename1", true, true},
        {"FileName12", "FILENAME", false, true},
        {"File", "FileName", false, false},
        {"\\stringfileinfo\\040904B0", "\\StringFileInfo\\", false, true},
        {"\xC3\xA9", "\xC3\x89", false, false}, // é and É differ outside ASCII
        {"a[", "A{", false, false},
        {"", "", true, true},
    };
    for (const TRow& row : rows) {
        ROW(std::string(row.A) + " / " + row.B);
        CHECK_EQ(SameIgnoringAsciiCase(row.A, row.B), row.Same);
        CHECK_EQ(SameIgnoringAsciiCase(row.B, row.A), row.Same);
        CHECK_EQ(StartsIgnoringAsciiCase(row.A, row.B), row.Starts);
    }
}
