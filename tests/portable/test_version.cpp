// The version block of a program file, read back through
// GetFileVersionInfoSizeA, GetFileVersionInfoA and VerQueryValueA: this test
// program carries the program's block (an ELF section on Linux, a VERSIONINFO
// resource compiled by windres on Windows), and what the lookup finds must be
// what the build's one description says.
#include "Check.h"
#include "Scratch.h"

#include "platform/Folders.h"
#include "platform/SysUtils.h"
#include "platform/Version.h"

#include <cstring>
#include <filesystem>
#include <vector>

using namespace vel;

namespace {

// Reads and parses the build's version description file; if the parse fails, the failure is
// reported together with the parser's error text.
TVersionDescription Description() {
    std::string error;
    const auto description =
        ParseVersionDescription(check::ReadBytes(VELFRAME_VERSION_DESCRIPTION), &error);
    if (!description) {
        check::Fail("the description does not parse: " + error, __FILE__, __LINE__);
    }
    return *description;
}

std::vector<std::uint8_t> ReadBlock(const std::string& Path) {
    // The handle starts at 99, so the check that it comes back 0 proves the size call wrote it.
    DWORD handle = 99;
    const DWORD size = GetFileVersionInfoSizeA(Path.c_str(), &handle);
    CHECK(size > 0);
    CHECK_EQ(handle, DWORD{0});
    std::vector<std::uint8_t> block(size);
    // A buffer one byte too small must be refused, which shows the reported size is the least that
    // works; the full size must then succeed.
    CHECK_EQ(GetFileVersionInfoA(Path.c_str(), handle, size - 1, block.data()), BOOL{0});
    CHECK(GetFileVersionInfoA(Path.c_str(), handle, size, block.data()) != 0);
    return block;
}

std::string Text(const std::vector<std::uint8_t>& Block, const std::string& SubBlock) {
    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueA(Block.data(), SubBlock.c_str(), &value, &length) == 0) {
        return "<none>";
    }
    const auto* text = static_cast<const char*>(value);
    CHECK_EQ(length, static_cast<UINT>(std::strlen(text) + 1));
    return text;
}

// The block of the program file at Path holds the description's numbers and texts.
void CheckBlock(const std::string& Path) {
    const TVersionDescription expected = Description();
    std::vector<std::uint8_t> block = ReadBlock(Path);

    void* value = nullptr;
    UINT length = 0;
    // The root sub-block "\\" yields the fixed file info, 52 bytes or 13 DWORDs. It is copied out
    // with memcpy rather than used through a cast, so no alignment of the pointer into the block
    // is assumed.
    CHECK(VerQueryValueA(block.data(), "\\", &value, &length) != 0);
    CHECK_EQ(length, UINT{52});
    TFixedFileInfo fixed;
    std::memcpy(&fixed, value, sizeof fixed);
    CHECK_EQ(fixed.dwSignature, VS_FFI_SIGNATURE);
    CHECK_EQ(fixed.dwFileVersionMS, expected.Fixed.dwFileVersionMS);
    CHECK_EQ(fixed.dwFileVersionLS, expected.Fixed.dwFileVersionLS);
    CHECK_EQ(fixed.dwProductVersionMS, expected.Fixed.dwProductVersionMS);
    CHECK_EQ(fixed.dwProductVersionLS, expected.Fixed.dwProductVersionLS);
    CHECK_EQ(fixed.dwFileOS, expected.Fixed.dwFileOS);
    CHECK_EQ(fixed.dwFileType, expected.Fixed.dwFileType);

    CHECK(expected.Translations.has_value());
    // Translation holds one 4-byte value per entry, so two entries give a length of 8; each value
    // is copied out and compared in order.
    CHECK(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length) != 0);
    CHECK_EQ(length, static_cast<UINT>(4 * expected.Translations->size()));
    for (std::size_t i = 0; i < expected.Translations->size(); ++i) {
        DWORD pair = 0;
        std::memcpy(&pair, static_cast<const std::uint8_t*>(value) + 4 * i, 4);
        CHECK_EQ(pair, (*expected.Translations)[i]);
    }

    CHECK(!expected.Tables.empty());
    // Every name in every string table must be found under \StringFileInfo\<key>\<name> with the
    // same text.
    for (const TVersionStringTable& table : expected.Tables) {
        for (const auto& [name, text] : table.Values) {
            ROW(table.Key + " " + name);
            CHECK_EQ(Text(block, "\\StringFileInfo\\" + table.Key + "\\" + name), text);
        }
    }
    // Clearing ROW keeps a failure below from being pinned on the last entry. An unknown name in
    // the first table must make the lookup fail.
    ROW("");
    CHECK_EQ(Text(block, "\\StringFileInfo\\" + expected.Tables[0].Key + "\\NoSuchName"),
             std::string("<none>"));
}

} // namespace

TEST_CASE(ownProgramFile) {
    CheckBlock(ProgramFileName());
}

// The program copied into a folder whose name is outside ASCII.
TEST_CASE(programInNonAsciiFolder) {
    check::TScratch dir("設定-version");
    // The copy keeps the program's file name but sits in a subfolder with a non-ASCII name.
    // std::filesystem gets its paths through check::SystemPath, while the version calls take the
    // path string as it is.
    const std::string copy = dir.Path("動画") + PathDelim + ExtractFileName(ProgramFileName());
    std::filesystem::create_directory(check::SystemPath(dir.Path("動画")));
    std::filesystem::copy_file(check::SystemPath(ProgramFileName()), check::SystemPath(copy));
    CheckBlock(copy);
}

TEST_CASE(noBlock) {
    check::TScratch dir;
    DWORD handle = 0;
    // Both a file that does not exist and a 4096-byte file of 'x' that is not a program file
    // report size 0.
    CHECK_EQ(GetFileVersionInfoSizeA(dir.Path("missing.exe").c_str(), &handle), DWORD{0});
    check::WriteBytes(dir.Path("plain.exe"), std::string(4096, 'x'));
    CHECK_EQ(GetFileVersionInfoSizeA(dir.Path("plain.exe").c_str(), &handle), DWORD{0});
}
