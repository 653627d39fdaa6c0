/*
 * Keeps private copies of files for the mail hand-off in a per-user spool folder. MailSpoolPath
 * derives the location from the environment and MailSpoolFolder makes sure it exists. SpoolCopy
 * puts each file into a fresh mkdtemp folder of its own through CopyFile, and RemoveSpoolCopy
 * undoes one copy. SweepMailSpool deletes whole entries by age.
 */
#include "platform/shell/MailSpool.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A HOME that is unset or relative is passed over for the password entry; the result is empty when
// neither gives a folder.
AnsiString HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? AnsiString(entry->pw_dir) : AnsiString();
}

// Loops over partial writes and retries after EINTR; a write of zero bytes counts as failure, so
// the loop cannot spin.
bool WriteAll(int Fd, const char* Data, std::size_t Size) {
    while (Size > 0) {
        const ssize_t written = write(Fd, Data, Size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        Data += written;
        Size -= static_cast<std::size_t>(written);
    }
    return true;
}

TSpoolResult CopyFile(int From, const AnsiString& Target) {
    // O_EXCL and O_NOFOLLOW refuse anything already at Target, a symbolic link included; the copy
    // is readable by the user only.
    const int to = open(Target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (to < 0)
        return TSpoolResult::WriteFailure;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t got = read(From, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (!WriteAll(to, buffer, static_cast<std::size_t>(got))) {
            close(to);
            unlink(Target.c_str());
            return TSpoolResult::WriteFailure;
        }
    }
    // A failed close can lose written data, so it counts as a write failure, unless a read error
    // came first, since then the source was at fault. Every failure removes the partial copy.
    if (close(to) != 0 && ok) {
        unlink(Target.c_str());
        return TSpoolResult::WriteFailure;
    }
    if (!ok) {
        unlink(Target.c_str());
        return TSpoolResult::OpenFailure;
    }
    return TSpoolResult::Copied;
}
} // namespace

AnsiString MailSpoolPath() {
    AnsiString cache;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is invalid and ignored.
    if (xdg != nullptr && xdg[0] == '/') {
        cache = xdg;
    } else {
        const AnsiString home = HomeFolder();
        if (home.empty())
            return {};
        cache = home + "/.cache";
    }
    // Trailing slashes are dropped but a lone "/" is kept: "/tmp/c//" gives
    // "/tmp/c/picolam/mail-spool".
    while (cache.size() > 1 && cache.back() == '/')
        cache.pop_back();
    return cache + "/picolam/mail-spool";
}

AnsiString MailSpoolFolder() {
    const AnsiString spool = MailSpoolPath();
    if (spool.empty())
        throw EFCreateError("~/.cache/picolam/mail-spool");
    if (!ForcePrivateFolder(spool))
        throw EFCreateError(spool);
    return spool;
}

TSpoolResult SpoolCopy(const AnsiString& Spool, const AnsiString& Source, const AnsiString& Name,
                       AnsiString& Copy) {
    // Non-blocking, so that a FIFO does not hold the caller until someone writes to it.
    const int from = open(Source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (from < 0)
        return errno == ENOENT || errno == ENOTDIR ? TSpoolResult::NotFound
                                                   : TSpoolResult::OpenFailure;
    struct stat info {};
    // The check is made on the opened descriptor, so it applies to the very file that is copied.
    if (fstat(from, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(from);
        return TSpoolResult::OpenFailure;
    }
    AnsiString folder = Spool + "/XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        close(from);
        // Copy still names a path so the caller's error can show where the copy should have gone.
        Copy = Spool + "/" + Name;
        return TSpoolResult::WriteFailure;
    }
    Copy = folder + "/" + Name;
    const TSpoolResult result = CopyFile(from, Copy);
    close(from);
    // CopyFile has already removed its partial file, so the folder is empty and rmdir can take it.
    if (result != TSpoolResult::Copied)
        rmdir(folder.c_str());
    return result;
}

void RemoveSpoolCopy(const AnsiString& Copy) {
    unlink(Copy.c_str());
    rmdir(ExtractFilePath(Copy).c_str());
}

void SweepMailSpool() {
    const AnsiString spool = MailSpoolPath();
    // Only a spool that is surely ours: nothing is created, and nothing else is touched.
    if (spool.empty() || !IsPrivateFolder(spool))
        return;
    struct stat info {};
    std::error_code error;
    const std::time_t now = std::time(nullptr);
    for (const auto& entry : std::filesystem::directory_iterator(spool, error)) {
        // lstat judges a symbolic link by its own time, not its target's. With 72 hours kept, an
        // entry last changed 73 hours ago is removed with all it holds; errors go to error, so
        // nothing throws.
        if (lstat(entry.path().c_str(), &info) != 0)
            continue;
        if (now - info.st_mtime > std::chrono::seconds(SpoolKeepTime).count())
            std::filesystem::remove_all(entry.path(), error);
    }
}
