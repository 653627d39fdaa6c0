/*
 * Splits path strings at "/" and "." and asks the file system through POSIX calls (readlink, stat,
 * lstat, unlink, mkdir). The name helpers only work on strings, while the existence checks follow
 * symbolic links and the private-folder check does not.
 */
#include "platform/base/FileUtils.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

AnsiString ParamStr(int Index) {
    if (Index != 0)
        return {};
    char buffer[PATH_MAX];
    // readlink writes no terminating NUL, so the string is built from the returned length n; on
    // failure (-1) or an empty result the answer is an empty string.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    return n > 0 ? AnsiString(buffer, static_cast<std::size_t>(n)) : AnsiString();
}

AnsiString ExtractFilePath(const AnsiString& FileName) {
    auto slash = FileName.rfind('/');
    return slash == AnsiString::npos ? AnsiString() : FileName.substr(0, slash + 1);
}

AnsiString ExtractFileName(const AnsiString& FileName) {
    auto slash = FileName.rfind('/');
    return slash == AnsiString::npos ? FileName : FileName.substr(slash + 1);
}

static AnsiString::size_type ExtensionStart(const AnsiString& FileName) {
    auto dot = FileName.rfind('.');
    auto slash = FileName.rfind('/');
    // A dot before the last slash belongs to a folder name: for "dir.d/file" the dot is at 3 and
    // the slash at 5, so there is no extension.
    if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash))
        return AnsiString::npos;
    return dot;
}

AnsiString ExtractFileExt(const AnsiString& FileName) {
    auto dot = ExtensionStart(FileName);
    return dot == AnsiString::npos ? AnsiString() : FileName.substr(dot);
}

AnsiString ChangeFileExt(const AnsiString& FileName, const AnsiString& Extension) {
    auto dot = ExtensionStart(FileName);
    // "a/b.txt" with ".log" gives "a/b.log"; "a/b" with ".log" gives "a/b.log" too.
    return (dot == AnsiString::npos ? FileName : FileName.substr(0, dot)) + Extension;
}

bool FileExists(const AnsiString& FileName) {
    struct stat st {};
    return stat(FileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const AnsiString& Name) {
    struct stat st {};
    return stat(Name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const AnsiString& FileName) {
    return unlink(FileName.c_str()) == 0;
}

bool IsPrivateFolder(const AnsiString& Path) {
    struct stat st {};
    // lstat reports a symbolic link as a link, so S_ISDIR fails for it; the 077 mask requires
    // every group and other permission bit to be clear.
    return lstat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

bool ForcePrivateFolder(const AnsiString& Path) {
    // The search starts at index 1 so that the leading "/" of an absolute path does not produce
    // mkdir(""); for "/home/u/x" it creates "/home", then "/home/u", and then the full path below.
    for (std::size_t slash = Path.find('/', 1); slash != AnsiString::npos;
         slash = Path.find('/', slash + 1))
        if (mkdir(Path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    if (mkdir(Path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // EEXIST is accepted for every level, so an existing folder passes creation even with the
    // wrong owner or mode; this final check decides the result.
    return IsPrivateFolder(Path);
}
