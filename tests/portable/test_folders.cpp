// Folders, the environment and the program's own path, as the settings file
// needs them, with names outside ASCII.
#include "Check.h"
#include "Scratch.h"

#include "platform/Folders.h"
#include "platform/SysUtils.h"

#include <cstdlib>
#include <filesystem>

#ifdef _WIN32
#include "platform/win32/ConfigFolder.h"
#else
#include "platform/posix/ConfigFolder.h"
#endif

using namespace vel;

// ForceDirectories creates every missing level of a path three deep under a folder named outside
// ASCII. It succeeds again on the existing path with a trailing delimiter, and it fails where a
// level is a plain file or the path is empty. DirectoryWritable is false for a missing folder and
// for a file.
TEST_CASE(forceDirectories) {
    check::TScratch dir("設定-folders");
    const std::string deep = dir.Path("設定") + PathDelim + "a" + PathDelim + "VelFrame";
    CHECK(!DirectoryWritable(deep));
    CHECK(ForceDirectories(deep));
    CHECK(DirectoryWritable(deep));
    CHECK(ForceDirectories(deep + PathDelim)); // already there
    check::WriteBytes(dir.Path("file"), "x");
    CHECK(!DirectoryWritable(dir.Path("file")));
    CHECK(!ForceDirectories(dir.Path("file") + PathDelim + "sub"));
    CHECK(!ForceDirectories(""));
    CHECK_EQ(check::FilesIn(dir.Folder()), (std::vector<std::string>{"file", "設定"}));
    CHECK_EQ(check::FilesIn(deep), std::vector<std::string>{}); // no probe left behind
}

TEST_CASE(programFileName) {
    const std::string exe = ProgramFileName();
    CHECK(std::filesystem::is_regular_file(check::SystemPath(exe)));
    // The executable's file name must begin with this test program's name; rfind at position 0 is
    // a prefix test.
    CHECK(ExtractFileName(exe).rfind("test_folders", 0) == 0);
    CHECK(!ExtractFilePath(exe).empty());
}

TEST_CASE(environmentVariable) {
#ifdef _WIN32
    // The value is set through the wide-character call, so EnvironmentVariable must hand back the
    // same text as UTF-8 bytes.
    CHECK(_wputenv(L"VELFRAME_TEST_VALUE=C:\\設定\\動画") == 0);
    CHECK_EQ(EnvironmentVariable("VELFRAME_TEST_VALUE"), std::string("C:\\設定\\動画"));
#else
    CHECK(setenv("VELFRAME_TEST_VALUE", "/設定/動画", 1) == 0);
    CHECK_EQ(EnvironmentVariable("VELFRAME_TEST_VALUE"), std::string("/設定/動画"));
#endif
    // An unset variable gives the empty string, not an exception.
    CHECK_EQ(EnvironmentVariable("VELFRAME_TEST_UNSET"), std::string());
}

#ifdef _WIN32
// Where the settings go when the program's folder cannot be written.
TEST_CASE(appDataSettingsFolder) {
    // A trailing separator is not doubled, and drive roots and server paths work; a relative name
    // or an empty one gives no folder.
    const std::pair<const char*, const char*> rows[] = {
        {"C:\\Users\\u\\AppData\\Roaming", "C:\\Users\\u\\AppData\\Roaming\\VelFrame"},
        {"C:\\Users\\設定\\AppData\\Roaming\\", "C:\\Users\\設定\\AppData\\Roaming\\VelFrame"},
        {"D:\\", "D:\\VelFrame"},
        {"\\\\server\\home\\u", "\\\\server\\home\\u\\VelFrame"},
        {"AppData", ""},
        {"", ""},
    };
    for (const auto& [appData, folder] : rows) {
        ROW(appData);
        CHECK_EQ(AppDataSettingsFolder(appData), std::string(folder));
    }
    CHECK(_wputenv(L"APPDATA=C:\\Users\\設定\\AppData\\Roaming") == 0);
    CHECK_EQ(UserSettingsFolder(), std::string("C:\\Users\\設定\\AppData\\Roaming\\VelFrame"));
}
#else
// XDG_CONFIG_HOME wins, with its trailing slash not doubled; once it is unset, the folder falls
// back to HOME plus .config. These variables stay changed for the rest of the program.
TEST_CASE(xdgSettingsFolder) {
    CHECK(setenv("XDG_CONFIG_HOME", "/home/設定/.cfg/", 1) == 0);
    CHECK_EQ(UserSettingsFolder(), std::string("/home/設定/.cfg/velframe"));
    CHECK(unsetenv("XDG_CONFIG_HOME") == 0);
    CHECK(setenv("HOME", "/home/u", 1) == 0);
    CHECK_EQ(UserSettingsFolder(), std::string("/home/u/.config/velframe"));
}
#endif
