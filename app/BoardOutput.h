#pragma once

#include "platform/base/Types.h"

#include <cstdint>
#include <ctime>
#include <vector>

// The names the board's output commands hand to the world.

// The mail attachment's time stamp: the local date and time of Now as "%Y%m%d%H%M"
// (TZ when it is set and valid, else the system's zone).
AnsiString MailTimeStamp(std::time_t Now);

// The private per-user folder (mode 0700) that holds the mail attachments while they are
// handed over: $XDG_RUNTIME_DIR/picolam when the runtime folder exists, else
// $XDG_CACHE_HOME/picolam/attachments (~/.cache when unset). Created when missing; an
// existing one that is a symbolic link, not ours or open to others fails with
// "ファイル %s を作成できません" for the folder.
AnsiString AttachmentFolder();

// One mail command's own folder: a new one (mkdtemp, 0700) in AttachmentFolder(), so that
// two instances, or two commands in one minute, never touch each other's file. It goes, with
// whatever is left in it, when the command ends, however it ends.
class TAttachmentDir {
public:
    TAttachmentDir();
    ~TAttachmentDir();
    TAttachmentDir(const TAttachmentDir&) = delete;
    TAttachmentDir& operator=(const TAttachmentDir&) = delete;
    const AnsiString& Path() const { return FPath; }

private:
    AnsiString FPath;
};

// Creates the file Path, which must not exist yet, never through a symbolic link, and writes
// Data into it. Fails with "ファイル %s を作成できません" (Path), leaving no partial file.
void WriteNewFile(const AnsiString& Path, const std::vector<std::uint8_t>& Data);

// The maker's host of the information page.
inline constexpr const char* InformationHost = "www.picolam.example";

// "http://" + host + "/info.php?pf=w&sn=" + the executable's file name without its last
// extension, unencoded.
AnsiString InformationAddress(const AnsiString& ExecutablePath);
