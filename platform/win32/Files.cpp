// Whole files on Windows, by the W functions (paths are UTF-8 inside): read
// with one open file; replaced through a temporary file in the same folder
// that is flushed to the disk and then put in the old file's place by
// ReplaceFileW, which keeps the old file's attributes and security, or by
// MoveFileExW with write-through for a new file.
//
// A writer killed before its replace leaves its temporary file behind; a
// later write of the same file removes those older than a minute, which no
// writer at work can own (a write takes well under a second).
#include "platform/Files.h"

#include "platform/SysUtils.h"
#include "platform/TextEncoding.h"
#include "platform/win32/Utf.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace vel {

namespace {

// A handle closed at the end of its scope.
struct THandle {
    HANDLE H;
    explicit THandle(HANDLE Handle) : H(Handle) {}
    ~THandle() {
        if (Valid()) {
            CloseHandle(H);
        }
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    [[nodiscard]] bool Valid() const { return H != INVALID_HANDLE_VALUE; }
};

bool IsMissing(DWORD Error) {
    return Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND;
}

bool ReadAll(HANDLE File, std::string& Text) {
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(File, buffer, sizeof buffer, &n, nullptr)) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        if (Text.size() + n > static_cast<std::size_t>(MaxIniFileSize)) {
            return false; // grown while being read
        }
        Text.append(buffer, n);
    }
}

bool WriteAll(HANDLE File, const std::string& Data) {
    std::size_t done = 0;
    while (done < Data.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(Data.size() - done, 1 << 20));
        DWORD n = 0;
        if (!WriteFile(File, Data.data() + done, chunk, &n, nullptr) || n == 0) {
            return false;
        }
        done += n;
    }
    return true;
}

// Throws the write error when the file exists and may not be replaced: a
// folder, a read-only file, or one this process cannot open for writing.
bool ReplaceableTarget(const std::wstring& Path, const std::string& FileName) {
    const DWORD attributes = GetFileAttributesW(Path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (!IsMissing(GetLastError())) {
            ThrowWriteError(FileName);
        }
        return false;
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        ThrowWriteError(FileName);
    }
    const THandle probe(CreateFileW(Path.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.Valid() || GetFileType(probe.H) != FILE_TYPE_DISK) {
        ThrowWriteError(FileName);
    }
    return true;
}

// Six letters or digits, different for each call.
std::string RandomSuffix() {
    static std::uint64_t state = 0;
    if (state == 0) {
        LARGE_INTEGER counter{};
        QueryPerformanceCounter(&counter);
        state = static_cast<std::uint64_t>(counter.QuadPart) ^
                (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) ^ 0x9E3779B97F4A7C15ULL;
    }
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        suffix += letters[state % (sizeof letters - 1)];
    }
    return suffix;
}

// A temporary file made beside the target, deleted again unless it took the target's place.
struct TTempFile {
    std::wstring Name;
    HANDLE H = INVALID_HANDLE_VALUE;
    explicit TTempFile(const std::string& Pattern) {
        const std::string stem = Pattern.substr(0, Pattern.size() - 6);
        for (int attempt = 0; attempt < 100 && H == INVALID_HANDLE_VALUE; ++attempt) {
            Name = Widen(stem + RandomSuffix());
            H = CreateFileW(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
            if (H == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
                GetLastError() != ERROR_ALREADY_EXISTS) {
                break;
            }
        }
        if (H == INVALID_HANDLE_VALUE) {
            Name.clear(); // nothing of ours to delete
        }
    }
    ~TTempFile() {
        Close();
        if (!Name.empty()) {
            DeleteFileW(Name.c_str());
        }
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    bool Close() {
        if (H == INVALID_HANDLE_VALUE) {
            return true;
        }
        const bool closed = CloseHandle(H) != 0;
        H = INVALID_HANDLE_VALUE;
        return closed;
    }
    bool Replace(const std::wstring& Target, bool Exists) {
        const bool done =
            (Exists && ReplaceFileW(Target.c_str(), Name.c_str(), nullptr,
                                    REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
            MoveFileExW(Name.c_str(), Target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (done) {
            Name.clear();
        }
        return done;
    }
};

// Deletes the temporary files of File (a name in Folder) older than a minute.
void RemoveStaleTemporaries(const std::string& Folder, const std::string& File) {
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = Widen(Folder) + L".*";
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    FILETIME nowFile{};
    GetSystemTimeAsFileTime(&nowFile);
    const auto ticks = [](const FILETIME& T) {
        return (static_cast<std::uint64_t>(T.dwHighDateTime) << 32) | T.dwLowDateTime;
    };
    constexpr std::uint64_t minute = 60ULL * 10000000ULL; // in 100 ns
    do {
        const std::string name = Narrow(found.cFileName);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            IsTemporaryFileOf(name, File) &&
            ticks(nowFile) > ticks(found.ftLastWriteTime) + minute) {
            DeleteFileW(Widen(Folder + name).c_str());
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

} // namespace

TReadResult ReadWholeFile(const std::string& FileName, std::string& Text) {
    Text.clear();
    const THandle file(CreateFileW(Widen(FileName).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        return IsMissing(GetLastError()) ? TReadResult::Missing : TReadResult::Unreadable;
    }
    LARGE_INTEGER size{};
    if (GetFileType(file.H) != FILE_TYPE_DISK || !GetFileSizeEx(file.H, &size) ||
        size.QuadPart > MaxIniFileSize) {
        return TReadResult::Unreadable;
    }
    Text.reserve(static_cast<std::size_t>(size.QuadPart));
    if (!ReadAll(file.H, Text)) {
        Text.clear();
        return TReadResult::Unreadable;
    }
    return TReadResult::Read;
}

void WriteFileAtomically(const std::string& FileName, const std::string& Contents) {
    const std::wstring target = Widen(FileName);
    const bool exists = ReplaceableTarget(target, FileName);
    std::string folder = ExtractFilePath(FileName);
    if (folder.empty()) {
        folder = ".\\";
    }
    const std::string name = ExtractFileName(FileName);
    TTempFile temp(TemporaryFilePattern(folder, name));
    if (temp.H == INVALID_HANDLE_VALUE) {
        ThrowWriteError(FileName);
    }
    const bool written = WriteAll(temp.H, Contents) && FlushFileBuffers(temp.H);
    if (!temp.Close() || !written || !temp.Replace(target, exists)) {
        ThrowWriteError(FileName);
    }
    RemoveStaleTemporaries(folder, name);
}

std::string AnsiToUtf8(std::string_view Bytes) {
    if (Bytes.empty() || Bytes.size() > static_cast<std::size_t>(INT_MAX) || GetACP() == CP_UTF8) {
        return std::string(Bytes);
    }
    const int size = static_cast<int>(Bytes.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, Bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_ACP, 0, Bytes.data(), size, wide.data(), length);
    }
    return Narrow(wide);
}

std::optional<std::string> Utf8ToAnsi(std::string_view Text) {
    if (Text.empty() || GetACP() == CP_UTF8) {
        return std::string(Text);
    }
    if (!IsValidUtf8(Text) || Text.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt; // Widen would put U+FFFD for what is malformed
    }
    const std::wstring wide = Widen(Text);
    const int size = static_cast<int>(wide.size());
    // No "best fit" (an "a" for an "a" with an accent, a "?" for a kanji of
    // another code page): a character without a form of its own fails.
    BOOL defaulted = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr,
                                           0, nullptr, &defaulted);
    if (length <= 0 || defaulted) {
        return std::nullopt;
    }
    std::string ansi(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, ansi.data(), length,
                        nullptr, &defaulted);
    // And it reads back as the same name.
    const int back = MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, nullptr, 0);
    std::wstring again(static_cast<std::size_t>(std::max(back, 0)), L'\0');
    if (back > 0) {
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, again.data(), back);
    }
    if (defaulted || again != wide) {
        return std::nullopt;
    }
    return ansi;
}

} // namespace vel
