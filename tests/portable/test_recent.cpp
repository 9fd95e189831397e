// The rules of the recent-files list that need no frame: names compared,
// captions of the menu items.
#include "Check.h"

#include "layout/RecentFiles.h"

using namespace vel;

TEST_CASE(captions) {
    struct TRow {
        const char* Name;
        int Index;
        const char* File;
        const char* Caption;
    };
    const TRow rows[] = {
        {"plain", 1, "/l/wide.vhl", "1. wide"},
        {"two dots", 2, "/l/my.wide.vhl", "2. my.wide"},
        {"dot in folder only", 3, "/My.Layouts/wide", "3. wide"},
        {"only an extension", 4, "/l/.vhl", "4. "},
        {"placeholder", 5, "Enpty", "5. Enpty"},
        {"japanese", 1, "/動画/広い画面.vhl", "1. 広い画面"},
        {"empty name", 2, "", "2. "},
#ifdef _WIN32
        {"Windows folder", 3, "C:\\動画\\my.wide.vhl", "3. my.wide"},
        {"Windows drive only", 4, "D:wide.vhl", "4. wide"},
#endif
    };
    for (const TRow& row : rows) {
        ROW(row.Name);
        CHECK_EQ(RecentCaption(row.Index, row.File), std::string(row.Caption));
    }
}

TEST_CASE(nameComparison) {
    struct TRow {
        const char* Name;
        const char* A;
        const char* B;
        bool Same;
    };
    const TRow rows[] = {
        {"ASCII case", "/L/Wide.vhl", "/l/WIDE.VHL", true},
        {"length", "/l/a", "/l/a ", false},
        {"accented letters", "/l/é", "/l/É", false},
        {"full-width letters", "/l/ａ", "/l/Ａ", false},
        {"not letters: [ and {", "[", "{", false},
        {"@ and `", "@", "`", false},
    };
    for (const TRow& row : rows) {
        ROW(row.Name);
        CHECK_EQ(SameRecentName(row.A, row.B), row.Same);
        CHECK_EQ(SameRecentName(row.B, row.A), row.Same);
    }
}
