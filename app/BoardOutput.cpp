/*
 * Helpers for the board's file output: a minute-resolution local time stamp, a private attachment
 * folder picked from the XDG variables, a scoped mkdtemp folder per mail command inside that
 * folder, a writer that creates only new files and leaves no partial file, and the information
 * page address.
 */
#include "app/BoardOutput.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

AnsiString MailTimeStamp(std::time_t Now) {
    // localtime_r need not read TZ itself, so tzset runs first.
    tzset();
    std::tm local{};
    localtime_r(&Now, &local);
    char buffer[24];
    std::size_t n = std::strftime(buffer, sizeof buffer, "%Y%m%d%H%M", &local);
    return AnsiString(buffer, n);
}

namespace {

AnsiString Env(const char* Name) {
    const char* value = std::getenv(Name);
    return value != nullptr ? AnsiString(value) : AnsiString();
}

} // namespace

AnsiString AttachmentFolder() {
    const AnsiString runtime = Env("XDG_RUNTIME_DIR");
    AnsiString folder;
    // The runtime folder counts only when it is absolute and already exists; a relative
    // XDG_CACHE_HOME is also passed over for HOME plus /.cache.
    if (!runtime.empty() && runtime[0] == '/' && DirectoryExists(runtime)) {
        folder = runtime + "/picolam";
    } else {
        AnsiString cache = Env("XDG_CACHE_HOME");
        if (cache.empty() || cache[0] != '/')
            cache = Env("HOME") + "/.cache";
        folder = cache + "/picolam/attachments";
    }
    if (!ForcePrivateFolder(folder))
        throw EFCreateError(folder);
    return folder;
}

// mkdtemp replaces the X characters in FPath's own buffer, so afterwards FPath names the folder it
// made.
TAttachmentDir::TAttachmentDir() : FPath(AttachmentFolder() + "/XXXXXX") {
    if (mkdtemp(FPath.data()) == nullptr)
        throw EFCreateError(FPath);
}

TAttachmentDir::~TAttachmentDir() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
}

void WriteNewFile(const AnsiString& Path, const std::vector<std::uint8_t>& Data) {
    // O_EXCL fails on any existing file and O_NOFOLLOW on a final symbolic link; mode 0600 keeps
    // the file to its owner.
    const int fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw EFCreateError(Path);
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        unlink(Path.c_str());
        throw EFCreateError(Path);
    }
    const bool written = std::fwrite(Data.data(), 1, Data.size(), file) == Data.size();
    // fclose runs even after a short fwrite, so the stream is always released; either failure
    // unlinks the file.
    if (std::fclose(file) != 0 || !written) {
        unlink(Path.c_str());
        throw EFCreateError(Path);
    }
}

AnsiString InformationAddress(const AnsiString& ExecutablePath) {
    AnsiString base = ChangeFileExt(ExtractFileName(ExecutablePath), "");
    return AnsiString("http://") + InformationHost + "/info.php?pf=w&sn=" + base;
}
