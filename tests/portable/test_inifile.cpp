// The INI file class on real files: reading, writing in place (every other
// byte kept), and writes that fail whole with their message.
#include "Check.h"
#include "Scratch.h"

#include "platform/IniFiles.h"
#include "platform/SysUtils.h"
#include "platform/Utf16.h"

#include <chrono>
#include <filesystem>
#include <optional>

using namespace vel;
using check::ReadBytes;
using check::TScratch;
using check::WriteBytes;

namespace {

// Returned by every read whose key is absent; no expected value equals it, so a read that wrongly
// finds a key shows up as a mismatch, and the "FileName1=" row can expect "" to be told apart from
// missing.
const std::string Default = "<default>";

// The whole message that every refused write is expected to throw; checks compare it exactly, so
// the path must be the same text that was given to the class.
std::string WriteError(const std::string& Path) {
    return Path + " に書き込めません";
}

// UTF-8 text as UTF-16 bytes after a byte-order mark.
std::string Utf16File(const std::string& Text, bool BigEndian) {
    // FE FF marks big-endian and FF FE marks little-endian; the text follows with no further
    // header.
    std::string bytes = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Each UTF-16 code unit becomes two bytes; a character outside the basic plane comes out of
    // the conversion as two surrogate units, which are written one after the other.
    for (const char16_t unit : Utf8ToUtf16(Text)) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        // Big-endian puts the high byte first and little-endian the low byte; e.g. unit 0x005B
        // ('[') gives 00 5B or 5B 00.
        bytes += BigEndian ? high : low;
        bytes += BigEndian ? low : high;
    }
    return bytes;
}

} // namespace

TEST_CASE(read) {
    struct TRow {
        const char* Name;
        std::optional<std::string> Contents; // none: no file
        const char* Section;
        const char* Key;
        std::string Expected;
    };
    // Contents of none leaves the path without any file; Expected is Default wherever the key must
    // count as absent.
    const TRow rows[] = {
        {"no file", std::nullopt, "Window", "Align", Default},
        {"names in any case, CRLF", "[wInDoW]\r\nALIGN=3\r\n", "Window", "Align", "3"},
        {"blanks around names and value", "  [ Position ]\n\t Top =  -7 \t\n", "position", "top",
         "-7"},
        {"empty value is not missing", "[Cfg]\nFileName1=\n", "Cfg", "FileName1", ""},
        {"missing key", "[Cfg]\nCount=1\n", "Cfg", "FileName1", Default},
        {"missing section", "[Window]\nAlign=1\n", "Cfg", "Align", Default},
        {"comment is no key", "[Window]\n;Align=5\n", "Window", "Align", Default},
        {"key before any section", "Align=5\n[Window]\n", "Window", "Align", Default},
        {"key of the next section", "[Window]\n[Position]\nAlign=5\n", "Window", "Align", Default},
        {"first key of a name counts", "[Window]\nAlign=1\nalign=2\n", "Window", "Align", "1"},
        {"first section of a name counts", "[Window]\nTop=1\n[Other]\n[window]\nAlign=2\n",
         "Window", "Align", Default},
        {"quotes removed", "[Cfg]\nFileName1=\" a b \"\n", "Cfg", "FileName1", " a b "},
        {"byte-order mark", "\xEF\xBB\xBF[Window]\nAlign=4\n", "Window", "Align", "4"},
        {"japanese value", "[Cfg]\nFileName1=/home/動画/広い.vhl\n", "Cfg", "FileName1",
         "/home/動画/広い.vhl"},
        {"last line without line ending", "[Window]\nAlign=6", "Window", "Align", "6"},
        {"no line endings but CR", "[Window]\rAlign=6\r", "Window", "Align", Default},
    };
    for (const TRow& row : rows) {
        ROW(row.Name);
        // A fresh scratch folder for each row, so no row sees another's file.
        TScratch dir;
        const std::string path = dir.Path("velframe.ini");
        if (row.Contents) {
            WriteBytes(path, *row.Contents);
        }
        // A new TIniFile for each row, so the value comes from the bytes just written and from no
        // earlier object.
        CHECK_EQ(TIniFile(path).ReadString(row.Section, row.Key, Default), row.Expected);
    }
}

TEST_CASE(readInteger) {
    // Only a plain decimal int is accepted, with leading zeros allowed ("007" is 7); one past
    // either end of the int range, a leading '+', hex, a fraction, trailing text, an inner blank,
    // a lone sign and an empty value all give the default -99; INT_MIN is written as -2147483647 -
    // 1 because 2147483648 is not an int literal.
    const std::pair<const char*, int> rows[] = {
        {"42", 42},
        {"-120", -120},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", -99},
        {"-2147483649", -99},
        {"99999999999999999999999", -99},
        {"abc", -99},
        {"12abc", -99},
        {"+5", -99},
        {"0x10", -99},
        {"1.5", -99},
        {"-", -99},
        {"1 2", -99},
        {"", -99},
    };
    TScratch dir;
    const std::string path = dir.Path("velframe.ini");
    for (const auto& [value, expected] : rows) {
        ROW(value);
        // One scratch folder serves every row here; each row overwrites the same file with CRLF
        // endings before reading it.
        WriteBytes(path, std::string("[Position]\r\nLeft=") + value + "\r\n");
        CHECK_EQ(TIniFile(path).ReadInteger("Position", "Left", -99), expected);
    }
}

// A write changes its one line (or adds one) and keeps every other byte.
TEST_CASE(write) {
    // Before is the file ahead of the write (none: no file) and After its exact bytes afterwards.
    struct TRow {
        const char* Name;
        std::optional<std::string> Before;
        const char* Section;
        const char* Key;
        std::string Value;
        std::string After;
    };
    // The rows fix where text goes: the matched line keeps the key's spelling and the blanks
    // before the value, and anything after the old value goes with it; a missing key goes after
    // the section's last line that is not blank; a missing section goes at the end; added lines
    // take the file's line ending; a value with outer blanks or an opening quote is wrapped in
    // quotes; only the first of two same-named sections is changed.
    const TRow rows[] = {
        {"new file", std::nullopt, "Window", "Align", "0", "[Window]\nAlign=0\n"},
        {"value replaced in its line, CRLF kept", "; mine\r\n[Window]\r\nAlign=1\r\nTop=2\r\n",
         "Window", "Align", "5", "; mine\r\n[Window]\r\nAlign=5\r\nTop=2\r\n"},
        {"spelling and spacing of the key kept", "[window]\n  align =  1  ; old\n", "Window",
         "Align", "-3", "[window]\n  align =  -3\n"},
        {"missing key at the end of its section",
         "[Window]\nAlign=0\n; note\n\n[Position]\nTop=1\n", "Window", "BorderStyle", "2",
         "[Window]\nAlign=0\n; note\nBorderStyle=2\n\n[Position]\nTop=1\n"},
        {"missing key in the last section without line ending", "[Cfg]\r\nFileName1=a", "Cfg",
         "Count", "1", "[Cfg]\r\nFileName1=a\r\nCount=1\r\n"},
        {"missing section at the end, foreign sections kept", "[Other]\nx=1\n\n; tail", "PanelHole",
         "Top", "90", "[Other]\nx=1\n\n; tail\n[PanelHole]\nTop=90\n"},
        {"CRLF for added lines", "[Other]\r\nx=1\r\n", "Cfg", "Count", "0",
         "[Other]\r\nx=1\r\n[Cfg]\r\nCount=0\r\n"},
        {"commented key is not replaced", "[Window]\n;Align=1\n", "Window", "Align", "2",
         "[Window]\n;Align=1\nAlign=2\n"},
        {"empty value", "[Cfg]\nFileName1=old\n", "Cfg", "FileName1", "", "[Cfg]\nFileName1=\n"},
        {"outer blanks quoted", std::nullopt, "Cfg", "FileName1", " a ",
         "[Cfg]\nFileName1=\" a \"\n"},
        {"quoted text quoted again", std::nullopt, "Cfg", "FileName1", "\"q\"",
         "[Cfg]\nFileName1=\"\"q\"\"\n"},
        {"only the first of two sections", "[Window]\nTop=1\n[Window]\nAlign=9\n", "Window",
         "Align", "0", "[Window]\nTop=1\nAlign=0\n[Window]\nAlign=9\n"},
        {"japanese value", "[Cfg]\r\n", "Cfg", "FileName1", "C:\\動画\\広い.vhl",
         "[Cfg]\r\nFileName1=C:\\動画\\広い.vhl\r\n"},
    };
    for (const TRow& row : rows) {
        ROW(row.Name);
        TScratch dir;
        const std::string path = dir.Path("velframe.ini");
        if (row.Before) {
            WriteBytes(path, *row.Before);
        }
        TIniFile ini(path);
        ini.WriteString(row.Section, row.Key, row.Value);
        // After must match byte for byte, so every untouched line, comment and line ending has to
        // survive.
        CHECK_EQ(ReadBytes(path), row.After);
        // The same object reads back its own write, so its view must follow what it wrote.
        CHECK_EQ(ini.ReadString(row.Section, row.Key, Default), row.Value);
        // Only the INI file is left in the folder: no temporary or backup file remains beside it.
        CHECK_EQ(check::FilesIn(dir.Folder()), std::vector<std::string>{"velframe.ini"});
    }
}

TEST_CASE(veryLongLine) {
    TScratch dir;
    const std::string path = dir.Path("velframe.ini");
    // 3 * 1024 * 1024 = 3145728 bytes on one line, so neither reading nor rewriting may cut a long
    // line.
    const std::string big(3 * 1024 * 1024, 'v');
    WriteBytes(path, "[Cfg]\nFileName1=" + big + "\nCount=1\n");
    TIniFile ini(path);
    CHECK(ini.ReadString("Cfg", "FileName1", "") == big);
    // Writing another key rewrites the file, and the long line before it must still read back
    // whole.
    ini.WriteInteger("Cfg", "Count", 2);
    CHECK(ini.ReadString("Cfg", "FileName1", "") == big);
    CHECK_EQ(ini.ReadInteger("Cfg", "Count", 0), 2);
}

TEST_CASE(sectionValues) {
    TScratch dir;
    const std::string path = dir.Path("velframe.ini");
    // The expected pairs show that file order and the key's own spelling are kept, a commented
    // line is skipped, blanks around = and the quotes are stripped, and the section is found in
    // any case ("CFG").
    WriteBytes(path, "[Cfg]\nFileName2=b\n;FileName3=x\nfilename1 = \" a\"\n[Other]\nq=1\n");
    const std::vector<std::pair<std::string, std::string>> expected = {{"FileName2", "b"},
                                                                       {"filename1", " a"}};
    CHECK_EQ(TIniFile(path).ReadSectionValues("CFG"), expected);
}

TEST_CASE(unwritableNamesAndValues) {
    struct TRow {
        const char* Name;
        const char* Section;
        const char* Key;
        const char* Value;
    };
    // Each row would change the file's structure if written: a line break would start new lines
    // (the first row would slip in a [Window] section), = would split the key, ] would end the
    // section name, and an empty key has no name.
    const TRow rows[] = {
        {"line feed in value", "Cfg", "FileName1", "a\n[Window]\nAlign=5"},
        {"CR in value", "Cfg", "FileName1", "a\rb"},
        {"= in key", "Cfg", "a=b", "1"},
        {"] in section", "C]fg", "Count", "1"},
        {"empty key", "Cfg", "", "1"},
    };
    TScratch dir;
    const std::string path = dir.Path("velframe.ini");
    for (const TRow& row : rows) {
        ROW(row.Name);
        // The file is reset for each row, and the check after the throw proves that a refused
        // write left those bytes alone.
        WriteBytes(path, "[Cfg]\nCount=1\n");
        TIniFile ini(path);
        CHECK_THROWS_MESSAGE(ini.WriteString(row.Section, row.Key, row.Value), WriteError(path));
        CHECK_EQ(ReadBytes(path), std::string("[Cfg]\nCount=1\n"));
    }
}

// Even a user whom the file's permissions do not stop (root, an
// administrator) leaves a read-only file alone; so is a folder where the
// file should be.
TEST_CASE(readOnlyFileIsNeverReplaced) {
    TScratch dir;
    const std::string path = dir.Path("velframe.ini");
    WriteBytes(path, "[Window]\nAlign=1\n");
    check::MakeReadOnly(path);
    // Read-only must stop the write by itself; the read-only file is not swapped for a new one.
    CHECK_THROWS_MESSAGE(TIniFile(path).WriteInteger("Window", "Align", 2), WriteError(path));
    CHECK_EQ(ReadBytes(path), std::string("[Window]\nAlign=1\n"));
    // No temporary file is left behind by the refused write.
    CHECK_EQ(check::FilesIn(dir.Folder()), std::vector<std::string>{"velframe.ini"});
    // A directory stands where the file should be; the write must fail with the same message
    // rather than replace it.
    std::filesystem::create_directory(check::SystemPath(dir.Path("folder.ini")));
    CHECK_THROWS_MESSAGE(TIniFile(dir.Path("folder.ini")).WriteInteger("Window", "Align", 2),
                         WriteError(dir.Path("folder.ini")));
}

// A folder and file named outside ASCII (and outside the ANSI code page on Windows).
TEST_CASE(nonAsciiFolder) {
    // The scratch folder itself has a name outside ASCII, so every path below it does too.
    TScratch dir("設定-velframe");
    const std::string folder = dir.Path("設定") + PathDelim + "ユーザー";
    // Only the folders are made; the INI file first exists after the write below.
    std::filesystem::create_directories(check::SystemPath(folder));
    const std::string path = folder + PathDelim + "動画フレーム.ini";
    TIniFile ini(path);
    ini.WriteString("Cfg", "FileName1", "広い.vhl");
    ini.WriteInteger("Cfg", "Count", 1);
    // A new file gets its section, then its keys in the order written, LF endings, and the UTF-8
    // bytes with no byte-order mark.
    CHECK_EQ(ReadBytes(path), std::string("[Cfg]\nFileName1=広い.vhl\nCount=1\n"));
    CHECK_EQ(TIniFile(path).ReadString("Cfg", "FileName1", Default), std::string("広い.vhl"));
    CHECK_EQ(check::FilesIn(folder), std::vector<std::string>{"動画フレーム.ini"});
}

// A file saved as UTF-16 (Notepad's "Unicode") or as UTF-8 with a byte-order
// mark is read, and a change is written back in the same encoding, the mark
// kept, every other character as it was.
TEST_CASE(unicodeFileWrittenBackInItsEncoding) {
    struct TRow {
        const char* Name;
        // Encode turns UTF-8 text into one encoding's file bytes; it is applied to both before and
        // after, so every row checks the same edits.
        std::string (*Encode)(const std::string&);
    };
    const TRow rows[] = {
        {"UTF-16LE", [](const std::string& Text) { return Utf16File(Text, false); }},
        {"UTF-16BE", [](const std::string& Text) { return Utf16File(Text, true); }},
        {"UTF-8 with BOM", [](const std::string& Text) { return "\xEF\xBB\xBF" + Text; }},
    };
    const std::string before = "; 設定\r\n[Window]\r\nAlign=1\r\n[Cfg]\r\n"
                               "FileName1=C:\\動画\\広い.vhl\r\nCount=1\r\n";
    // FileName1 and Count are changed in place, FileName2 is added to [Cfg] and [PanelHole] at the
    // end; the new name's emoji needs a surrogate pair in UTF-16.
    const std::string after = "; 設定\r\n[Window]\r\nAlign=1\r\n[Cfg]\r\n"
                              "FileName1=C:\\動画\\狭い🎬.vhl\r\nCount=2\r\n"
                              "FileName2=C:\\動画\\広い.vhl\r\n[PanelHole]\r\nTop=90\r\n";
    for (const TRow& row : rows) {
        ROW(row.Name);
        TScratch dir;
        const std::string path = dir.Path("velframe.ini");
        WriteBytes(path, row.Encode(before));
        TIniFile ini(path);
        CHECK_EQ(ini.ReadString("Cfg", "FileName1", Default), std::string("C:\\動画\\広い.vhl"));
        CHECK_EQ(ini.ReadInteger("Window", "Align", -1), 1);
        // The batch's writes are applied together by UpdateFile; ini was made before it, and ini's
        // later write must keep the batch's changes, so that write cannot rest on what ini read
        // earlier.
        TIniBatch batch(path);
        batch.WriteString("Cfg", "FileName1", "C:\\動画\\狭い🎬.vhl");
        batch.WriteInteger("Cfg", "Count", 2);
        batch.WriteString("Cfg", "FileName2", "C:\\動画\\広い.vhl");
        batch.UpdateFile();
        ini.WriteInteger("PanelHole", "Top", 90);
        const std::string bytes = ReadBytes(path);
        CHECK_EQ(bytes, row.Encode(after));
        // Encode("") is just the mark: 2 bytes for UTF-16, which demands an even file size with no
        // stray byte, and 3 bytes for UTF-8.
        CHECK_EQ(bytes.size() % 2, row.Encode("").size() % 2);
        CHECK_EQ(ini.ReadSectionValues("Cfg"), (std::vector<std::pair<std::string, std::string>>{
                                                   {"FileName1", "C:\\動画\\狭い🎬.vhl"},
                                                   {"Count", "2"},
                                                   {"FileName2", "C:\\動画\\広い.vhl"}}));
    }
}

// A file that is not UTF-8 is read in the system's ANSI code page (where
// names are bytes, as the bytes they are) and what is read is written back as
// the same bytes; so are such bytes after a UTF-8 mark, which keeps the file
// UTF-8. A name that an ANSI file cannot hold is refused, the file left as it
// was.
TEST_CASE(ansiFile) {
    // 動画 in code page 932: no UTF-8.
    const std::string cp932 = "C:\\\x93\xAE\x89\xE6\\a.vhl";
    // The same non-UTF-8 bytes, once with no mark and once after a UTF-8 mark.
    for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
        ROW(mark.empty() ? "no mark" : "UTF-8 mark");
        TScratch dir;
        const std::string path = dir.Path("velframe.ini");
        WriteBytes(path, mark + "[Cfg]\r\nFileName1=" + cp932 + "\r\nCount=1\r\n");
        const TIniFile ini(path);
        // The encoding is taken from the file: Ansi with no mark, Utf8Bom with the mark.
        CHECK(ini.Encoding() == (mark.empty() ? TTextEncoding::Ansi : TTextEncoding::Utf8Bom));
        const std::string name = ini.ReadString("Cfg", "FileName1", Default);
#ifdef _WIN32
        const bool namesAreBytes = false;
#else
        const bool namesAreBytes = true;
#endif
        // With no mark on Windows the text goes through the ANSI code page, so the name that comes
        // back is not asserted; only writing it back is.
        if (!mark.empty() || namesAreBytes) {
            CHECK_EQ(name, cp932);
        }
        TIniBatch batch(path);
        // Writing back the name as read must give exactly the original bytes in FileName2,
        // whatever form the read returned.
        batch.WriteString("Cfg", "FileName2", name);
        batch.WriteInteger("Cfg", "Count", 2);
        batch.UpdateFile();
        CHECK_EQ(ReadBytes(path), mark + "[Cfg]\r\nFileName1=" + cp932 +
                                      "\r\nCount=2\r\nFileName2=" + cp932 + "\r\n");
        // ini was made before the batch, yet its read must find the FileName2 that the batch
        // added.
        CHECK_EQ(ini.ReadString("Cfg", "FileName2", Default), name);
    }

    TScratch dir;
    const std::string path = dir.Path("velframe.ini");
    const std::string before =
        "[Cfg]\r\nFileName1=" + cp932 + "\r\nCount=2\r\nFileName2=" + cp932 + "\r\n";
    WriteBytes(path, before);
    TIniFile ini(path);
    const std::string emoji = "C:\\🎬.vhl";
#ifdef _WIN32
    // No ANSI code page has an emoji: the name is not written, nor anything after it.
    CHECK(!IniCanHold(TTextEncoding::Ansi, emoji));
    // A snapshot of the file, to show that the refused write below changes nothing.
    const std::string kept = ReadBytes(path);
    CHECK_THROWS_MESSAGE(ini.WriteString("Cfg", "FileName3", emoji), WriteError(path));
    CHECK_EQ(ReadBytes(path), kept);
    // The refused name comes after one accepted write and before another.
    TIniBatch refused(path);
    refused.WriteInteger("Cfg", "Count", 3);
    refused.WriteString("Cfg", "FileName3", emoji);
    refused.WriteString("Cfg", "FileName4", "b.vhl");
    CHECK_THROWS_MESSAGE(refused.UpdateFile(), WriteError(path));
    // Count=3 is there and neither FileName3 nor FileName4, so the write before the refused name
    // lands and none from it on.
    CHECK_EQ(ReadBytes(path),
             "[Cfg]\r\nFileName1=" + cp932 + "\r\nCount=3\r\nFileName2=" + cp932 + "\r\n");
#else
    // The bytes of the name, as the system names the file.
    CHECK(IniCanHold(TTextEncoding::Ansi, emoji));
    // On other systems the emoji's UTF-8 bytes go in as they are and read back the same.
    ini.WriteString("Cfg", "FileName3", emoji);
    CHECK_EQ(ini.ReadString("Cfg", "FileName3", Default), emoji);
#endif
}

// A UTF-16 file holds Unicode only: bytes that are not UTF-8 are refused.
TEST_CASE(utf16FileRefusesBytes) {
    TScratch dir;
    const std::string path = dir.Path("velframe.ini");
    const std::string before = Utf16File("[Cfg]\r\nCount=0\r\n", false);
    WriteBytes(path, before);
    // Bytes that are not UTF-8 have no UTF-16 form, so the write is refused and the file is kept
    // as before.
    CHECK_THROWS_MESSAGE(TIniFile(path).WriteString("Cfg", "FileName1", "\x93\xAE.vhl"),
                         WriteError(path));
    CHECK_EQ(ReadBytes(path), before);
    CHECK(!IniCanHold(TTextEncoding::Utf16Le, "\x93\xAE.vhl"));
    // Either byte order of UTF-16 holds an emoji, as a surrogate pair.
    CHECK(IniCanHold(TTextEncoding::Utf16Be, "🎬.vhl"));
}

#ifdef _WIN32
// A temporary file left by a writer killed before its replace goes at the
// next write of the same file once it is a minute old; a younger one may be
// another writer's at work, and another file's are not this write's business.
TEST_CASE(staleTemporaries) {
    TScratch dir;
    const std::string path = dir.Path("velframe.ini");
    WriteBytes(path, "[Window]\nAlign=1\n");
    // Two leftovers of this file and one of another file, each named a dot, the file's name, a
    // dot, then a suffix.
    for (const char* name : {".velframe.ini.abc123", ".velframe.ini.xyz789", ".other.ini.abc123"}) {
        WriteBytes(dir.Path(name), "left over");
    }
    // Five minutes back is past the one-minute age; .velframe.ini.xyz789 keeps its fresh time.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
    std::filesystem::last_write_time(check::SystemPath(dir.Path(".velframe.ini.abc123")), old);
    std::filesystem::last_write_time(check::SystemPath(dir.Path(".other.ini.abc123")), old);
    TIniFile(path).WriteInteger("Window", "Align", 2);
    CHECK_EQ(ReadBytes(path), std::string("[Window]\nAlign=2\n"));
    // Only the old leftover of velframe.ini is gone; its young one and the other file's old one
    // stay.
    CHECK_EQ(
        check::FilesIn(dir.Folder()),
        (std::vector<std::string>{".other.ini.abc123", ".velframe.ini.xyz789", "velframe.ini"}));
}
#endif
