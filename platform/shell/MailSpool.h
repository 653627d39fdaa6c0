#pragma once

#include "platform/base/Types.h"

#include <chrono>

// The private folder where the mail hand-off keeps its copies of attachments until the mail
// program has read them: $XDG_CACHE_HOME/picolam/mail-spool, or ~/.cache/picolam/mail-spool.
// It is the user's own (0700); each copy lives in a folder of its own, so two messages may
// carry files of one name.

enum class TSpoolResult : std::uint8_t { Copied, NotFound, OpenFailure, WriteFailure };

// How long a handed-over copy stays: a mail program may read an attachment only when the
// message is sent, so the copy outlives any compose window that is still open in practice.
constexpr std::chrono::hours SpoolKeepTime{72};

// The spool's path; empty when there is no home folder to put it in.
AnsiString MailSpoolPath();

// Creates the spool when it is missing and returns it. Fails with "ファイル %s を作成できません"
// for the folder when it cannot be used safely: a symbolic link in its place, a folder of
// another user or one that others may enter or change, or none can be made.
AnsiString MailSpoolFolder();

// Copies the regular file Source into a new folder of Spool as Name; Copy receives its path
// (on WriteFailure, the path that could not be created). A FIFO, device or folder is refused
// without blocking (OpenFailure).
TSpoolResult SpoolCopy(const AnsiString& Spool, const AnsiString& Source, const AnsiString& Name,
                       AnsiString& Copy);

// Removes a copy and its folder.
void RemoveSpoolCopy(const AnsiString& Copy);

// Removes the copies older than SpoolKeepTime, when the spool exists and is surely the user's
// own; creates nothing and reports nothing. Run at start-up and after each hand-off.
void SweepMailSpool();
