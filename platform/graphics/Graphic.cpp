#include "platform/graphics/Graphic.h"

#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes a file descriptor when it goes out of scope.
class TFileHandle {
public:
    explicit TFileHandle(int Fd) : FFd(Fd) {}
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    ~TFileHandle() { Close(); }
    int Fd() const { return FFd; }
    // True when the descriptor closed cleanly (a deferred write error shows up here).
    bool Close() {
        if (FFd < 0)
            return true;
        bool ok = ::close(FFd) == 0;
        FFd = -1;
        return ok;
    }

private:
    int FFd;
};

constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

// Reads until Size bytes are in or the file ends; the count read, or kFailed.
std::size_t ReadUpTo(int Fd, std::uint8_t* Buffer, std::size_t Size) {
    std::size_t done = 0;
    while (done < Size) {
        ssize_t n = ::read(Fd, Buffer + done, Size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return kFailed;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool WriteAll(int Fd, const TBytes& Data) {
    std::size_t done = 0;
    while (done < Data.size()) {
        ssize_t n = ::write(Fd, Data.data() + done, Data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

AnsiString DirectoryOf(const AnsiString& Path) {
    auto slash = Path.rfind('/');
    if (slash == AnsiString::npos)
        return ".";
    if (slash == 0)
        return "/";
    return Path.substr(0, slash);
}

// The file a save writes: symbolic links are followed to the file they name, which need not
// exist yet. Empty when the links go round in circles.
AnsiString ResolveLinks(AnsiString Path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(Path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return Path;
        AnsiString target(PATH_MAX, '\0');
        ssize_t n = ::readlink(Path.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size())
            return {};
        target.resize(static_cast<std::size_t>(n));
        Path = target.front() == '/' ? target : DirectoryOf(Path) + "/" + target;
    }
    return {};
}

mode_t CurrentUmask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A device or FIFO is written in place: it cannot be replaced by a rename, and writing into it
// is what saving to it means (/dev/null, a pipe).
void WriteInPlace(const AnsiString& FileName, const AnsiString& Target, const TBytes& Data) {
    TFileHandle file(::open(Target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Fd() < 0 || !WriteAll(file.Fd(), Data) || !file.Close())
        throw EFCreateError(FileName);
}

} // namespace

void TGraphic::SetTransparent(bool Value) {
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    Changed(this);
}

void TGraphic::Changed(TObject*) {
    if (FOnChange)
        FOnChange(this);
}

void TGraphic::LoadFromFile(const AnsiString& FileName) {
    // Non-blocking, so a FIFO or a device cannot hold the program up before it is refused.
    TFileHandle file(::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (file.Fd() < 0 || ::fstat(file.Fd(), &st) != 0 || !S_ISREG(st.st_mode))
        throw EFOpenError(FileName);
    std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    std::uint8_t head[kHeadSize];
    std::size_t headSize = ReadUpTo(file.Fd(), head, std::min<std::uint64_t>(size, kHeadSize));
    if (headSize == kFailed)
        throw EFOpenError(FileName);
    CheckFileHead(head, headSize, size);
    // One buffer of the file's size, handed over whole: no second copy.
    TBytes data(static_cast<std::size_t>(size));
    std::copy(head, head + headSize, data.begin());
    std::size_t rest = ReadUpTo(file.Fd(), data.data() + headSize, data.size() - headSize);
    if (rest == kFailed)
        throw EFOpenError(FileName);
    // A file that shrank meanwhile is taken as it now is.
    data.resize(headSize + rest);
    file.Close();
    LoadFromBytes(std::move(data));
}

void TGraphic::SaveToFile(const AnsiString& FileName) {
    TBytes data = SaveToBytes();
    AnsiString target = ResolveLinks(FileName);
    if (target.empty())
        throw EFCreateError(FileName);

    struct stat st;
    bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
        WriteInPlace(FileName, target, data);
        return;
    }
    if (exists) {
        // A target that could not be written in place is not replaced either; a file marked
        // read-only for everyone stays so even for a user whom permissions do not bind.
        bool writable =
            S_ISREG(st.st_mode) && (st.st_mode & 0222) != 0 && ::access(target.c_str(), W_OK) == 0;
        if (!writable)
            throw EFCreateError(FileName);
    }

    AnsiString dir = DirectoryOf(target);
    // The name part is cut so that a long name still leaves room for the temporary's.
    AnsiString temp = dir + "/." + target.substr(target.rfind('/') + 1).substr(0, 200) + ".XXXXXX";
    TFileHandle file(::mkostemp(temp.data(), O_CLOEXEC));
    if (file.Fd() < 0)
        throw EFCreateError(FileName);
    mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    // The owner stays where we may set it; otherwise the file becomes ours, as a new one would.
    bool owned = !exists || ::fchown(file.Fd(), st.st_uid, st.st_gid) == 0 || errno == EPERM;
    // One sync, before the rename. A file system may write the new name to disk before the
    // new file's contents (delayed allocation); after a crash the name would then hold an
    // empty or partial file and the old one would be gone. Syncing the file first (fsync, so
    // that its mode and owner come along) means that after a crash the name holds either the
    // old file or the whole new one. Syncing the folder after the rename would only make the
    // new name durable sooner: it protects no data, since until the file system commits the
    // rename the old file stays under the name, so that is left to the file system.
    bool ok = owned && ::fchmod(file.Fd(), mode) == 0 && WriteAll(file.Fd(), data) &&
              ::fsync(file.Fd()) == 0;
    ok = file.Close() && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        throw EFCreateError(FileName);
    }
}
