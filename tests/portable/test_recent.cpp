// The rules of the recent-files list that need no frame: names compared,
// captions of the menu items, the list kept when two copies of the program
// write it.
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
    // The caption is the index, ". ", then the last part of the path without its final extension:
    // a dot in a folder is ignored, ".vhl" alone leaves nothing, and a name with no separator such
    // as the placeholder is kept whole.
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
    // Only ASCII letters fold, and only on Windows; accented and full-width letters stay distinct,
    // as do [ and { or @ and `, which differ just as an ASCII letter's two cases do.
    const TRow rows[] = {
#ifdef _WIN32
        {"ASCII case: one file on Windows", "/L/Wide.vhl", "/l/WIDE.VHL", true},
#else
        {"ASCII case: two files on Linux", "/L/Wide.vhl", "/l/WIDE.VHL", false},
#endif
        {"same bytes", "/l/Wide.vhl", "/l/Wide.vhl", true},
        {"length", "/l/a", "/l/a ", false},
        {"accented letters", "/l/é", "/l/É", false},
        {"full-width letters", "/l/ａ", "/l/Ａ", false},
        {"not letters: [ and {", "[", "{", false},
        {"@ and `", "@", "`", false},
    };
    for (const TRow& row : rows) {
        ROW(row.Name);
        CHECK_EQ(SameRecentName(row.A, row.B), row.Same);
        // Both argument orders are checked, so the comparison must be symmetric.
        CHECK_EQ(SameRecentName(row.B, row.A), row.Same);
    }
}

// The list that a section's names give, head first.
TEST_CASE(listAfterAdding) {
    struct TRow {
        const char* Name;
        std::vector<std::string> Added; // in the order they are added
        std::vector<std::string> List;
    };
    // The latest addition goes first and drops any earlier entry of the same name; on Windows the
    // later spelling is the one kept.
    const TRow rows[] = {
        {"later adding wins", {"/b", "/a", "/b"}, {"/b", "/a"}},
#ifdef _WIN32
        {"case: one file on Windows", {"/l/movie.vhl", "/l/Movie.vhl"}, {"/l/Movie.vhl"}},
#else
        {"case: two files on Linux",
         {"/l/movie.vhl", "/l/Movie.vhl"},
         {"/l/Movie.vhl", "/l/movie.vhl"}},
#endif
        {"accents never fold", {"/l/é", "/l/É"}, {"/l/É", "/l/é"}},
    };
    for (const TRow& row : rows) {
        ROW(row.Name);
        CHECK_EQ(RecentListAfterAdding(row.Added), row.List);
    }
}

// Two copies in one folder: what the one ending last writes keeps what the
// other wrote before it.
TEST_CASE(mergeWithTheStoredList) {
    struct TRow {
        const char* Name;
        std::vector<std::string> Own;
        std::vector<std::string> Stored;
        std::vector<std::string> Merged;
    };
    // Own entries come first in their order, then stored ones not already there in stored order;
    // only "Enpty" spelled exactly so is dropped; a stored name with a line break is dropped; an
    // empty name is kept once; there is no cap at five; on Windows our spelling wins.
    const TRow rows[] = {
        {"the other copy's entry kept after ours",
         {"/x.vhl"},
         {"/mine_A.vhl", "/x.vhl"},
         {"/x.vhl", "/mine_A.vhl"}},
        {"our order wins", {"/a", "/b"}, {"/b", "/a", "/c"}, {"/a", "/b", "/c"}},
        {"nothing stored", {"/a", "/b"}, {}, {"/a", "/b"}},
        {"nothing of our own", {}, {"/a", "/b"}, {"/a", "/b"}},
        {"both empty", {}, {}, {}},
        {"placeholders left out", {"Enpty", "/a"}, {"/b", "Enpty", "/c"}, {"/a", "/b", "/c"}},
        {"a placeholder in other case is a name", {"ENPTY"}, {"Enpty"}, {"ENPTY"}},
        {"a name the settings cannot hold left out", {"/a"}, {"/b\nc", "/d"}, {"/a", "/d"}},
        {"empty name kept once", {""}, {"", "/a"}, {"", "/a"}},
        {"more than five kept",
         {"/1", "/2", "/3"},
         {"/4", "/5", "/6", "/7"},
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
#ifdef _WIN32
        {"case: our spelling of one file on Windows",
         {"/l/Movie.vhl"},
         {"/l/movie.vhl", "/l/b.vhl"},
         {"/l/Movie.vhl", "/l/b.vhl"}},
#else
        {"case: two files on Linux",
         {"/l/Movie.vhl"},
         {"/l/movie.vhl", "/l/b.vhl"},
         {"/l/Movie.vhl", "/l/movie.vhl", "/l/b.vhl"}},
#endif
    };
    for (const TRow& row : rows) {
        ROW(row.Name);
        // Own is this copy's list, Stored what the settings hold at the time of writing.
        CHECK_EQ(MergeRecentLists(row.Own, row.Stored), row.Merged);
    }
}
