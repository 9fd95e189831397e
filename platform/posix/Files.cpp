// Whole files on POSIX: read with one open file, replaced through a temporary
// file that is flushed and renamed over the old one.
//
// A writer killed before its rename leaves its temporary file behind. The
// next write of the same file that succeeds removes such files, but only while
// no other writer is at work in the folder: writers hold a shared lock on the
// folder while their temporary file exists, and the cleaning takes it
// exclusively, without waiting, so a file that another copy of the program is
// still writing is never touched.
#include "platform/Files.h"

#include "platform/SysUtils.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vel {

namespace {

// The whole file; false when it cannot be read (Error then holds errno).
bool ReadWhole(const std::string& FileName, std::string& Text, int& Error) {
    Text.clear();
    const int fd = open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        Error = errno;
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MaxIniFileSize) {
        Error = EINVAL;
        close(fd);
        return false;
    }
    Text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            Error = errno;
            close(fd);
            Text.clear();
            return false;
        }
        if (n == 0) {
            break;
        }
        if (Text.size() + static_cast<std::size_t>(n) > static_cast<std::size_t>(MaxIniFileSize)) {
            Error = EFBIG; // grown while being read
            close(fd);
            Text.clear();
            return false;
        }
        Text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return true;
}

// Writes all of Data to Fd; false on any error.
bool WriteAll(int Fd, const std::string& Data) {
    std::size_t done = 0;
    while (done < Data.size()) {
        const ssize_t n = write(Fd, Data.data() + done, Data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A file descriptor closed at the end of its scope.
struct TFd {
    int Fd;
    explicit TFd(int F) : Fd(F) {}
    ~TFd() {
        if (Fd >= 0) {
            close(Fd);
        }
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
};

// A temporary file made beside the target, removed again unless it was renamed.
struct TTempFile {
    std::string Name;
    int Fd;
    explicit TTempFile(std::string Pattern)
        : Name(std::move(Pattern)), Fd(mkostemp(Name.data(), O_CLOEXEC)) {
        if (Fd < 0) {
            Name.clear(); // nothing of ours to remove
        }
    }
    ~TTempFile() {
        if (Fd >= 0) {
            close(Fd);
        }
        if (!Name.empty()) {
            unlink(Name.c_str());
        }
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    bool Close() {
        const int fd = Fd;
        Fd = -1;
        return close(fd) == 0;
    }
    bool RenameTo(const std::string& Target) {
        if (rename(Name.c_str(), Target.c_str()) != 0) {
            return false;
        }
        Name.clear();
        return true;
    }
};

// The file that writing FileName replaces (a link is followed: the file it
// names is replaced and the link stays) and its status, if it exists.
struct TTarget {
    std::string Path;
    bool Exists = false;
    struct stat Status {};
};

// Throws the write error when the file may not be replaced.
TTarget ReplaceableTarget(const std::string& FileName) {
    TTarget target{FileName};
    struct stat st {};
    if (lstat(FileName.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = realpath(FileName.c_str(), nullptr);
        if (real == nullptr) {
            ThrowWriteError(FileName);
        }
        target.Path = real;
        free(real);
    }
    if (stat(target.Path.c_str(), &target.Status) != 0) {
        if (errno != ENOENT) {
            ThrowWriteError(FileName);
        }
        return target;
    }
    target.Exists = true;
    // A read-only file is never replaced, whoever runs the program.
    const mode_t mode = target.Status.st_mode;
    if (!S_ISREG(mode) || (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        ThrowWriteError(FileName);
    }
    const TFd probe(open(target.Path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
    if (probe.Fd < 0) {
        ThrowWriteError(FileName);
    }
    return target;
}

// The mode of the new file: the old file's, or the usual one for the umask.
mode_t NewFileMode(const TTarget& Target) {
    if (Target.Exists) {
        return Target.Status.st_mode & 07777;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writers hold a shared lock on the folder while their temporary file
// exists. Another copy's cleaning holds it exclusively only for a moment, so
// this waits a little; without the lock (a file system without locks) the
// write goes on all the same.
bool LockShared(int FolderFd) {
    if (FolderFd < 0) {
        return false;
    }
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (flock(FolderFd, LOCK_SH | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Removes the temporary files of File (a name in the folder) that writers
// killed before their rename left behind. Only when the folder's lock can be
// had exclusively at once: then no writer is between making its temporary
// file and renaming it, and every file of the pattern is abandoned. Only
// regular files of the exact pattern go; the lock is ours until the folder
// is closed.
void RemoveStaleTemporaries(int FolderFd, const std::string& File) {
    if (flock(FolderFd, LOCK_EX | LOCK_NB) != 0) {
        return; // another writer is at work here
    }
    const int listFd = openat(FolderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (dir == nullptr) {
        if (listFd >= 0) {
            close(listFd);
        }
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        struct stat st {};
        if (IsTemporaryFileOf(entry->d_name, File) &&
            fstatat(FolderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode)) {
            (void)unlinkat(FolderFd, entry->d_name, 0);
        }
    }
    closedir(dir);
}

} // namespace

TReadResult ReadWholeFile(const std::string& FileName, std::string& Text) {
    int error = 0;
    if (ReadWhole(FileName, Text, error)) {
        return TReadResult::Read;
    }
    return error == ENOENT ? TReadResult::Missing : TReadResult::Unreadable;
}

void WriteFileAtomically(const std::string& FileName, const std::string& Contents) {
    const TTarget target = ReplaceableTarget(FileName);
    std::string folder = ExtractFilePath(target.Path);
    if (folder.empty()) {
        folder = "./";
    }
    const TFd folderFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const bool locked = LockShared(folderFd.Fd);
    TTempFile temp(TemporaryFilePattern(folder, ExtractFileName(target.Path)));
    if (temp.Fd < 0) {
        ThrowWriteError(FileName);
    }
    if (target.Exists) {
        // Best effort: keep the owner when allowed.
        (void)!fchown(temp.Fd, target.Status.st_uid, target.Status.st_gid);
    }
    const bool written = fchmod(temp.Fd, NewFileMode(target)) == 0 && WriteAll(temp.Fd, Contents) &&
                         fsync(temp.Fd) == 0;
    if (!temp.Close() || !written || !temp.RenameTo(target.Path)) {
        ThrowWriteError(FileName);
    }
    if (folderFd.Fd >= 0) {
        (void)fsync(folderFd.Fd); // makes the rename itself durable
        if (locked) {
            RemoveStaleTemporaries(folderFd.Fd, ExtractFileName(target.Path));
        }
    }
}

// File names are bytes: a file in another encoding gives its names back as
// they are, and they are written back as they were.
std::string AnsiToUtf8(std::string_view Bytes) {
    return std::string(Bytes);
}

std::optional<std::string> Utf8ToAnsi(std::string_view Text) {
    return std::string(Text);
}

} // namespace vel
