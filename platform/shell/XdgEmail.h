#pragma once

#include "platform/shell/Mapi.h"

#include <chrono>

// The default mail transport: the desktop's mail program through xdg-email, which opens its
// compose window with the subject, body, recipients and attachments filled in.

// How long the hand-off waits for xdg-email. xdg-email returns at once when it hands the
// message to a running mail program, but stays as long as a mail program it had to start
// runs. Past this time the message counts as handed over: xdg-email and the mail program go
// on by themselves.
constexpr std::chrono::milliseconds HandOffGrace{3000};

// The arguments after the program name. Texts go as UTF-8; recipients without an address
// are left for the user to fill in.
std::vector<AnsiString> XdgEmailArguments(const TMailRequest& Request);

// Runs Program (found on PATH) with those arguments, without a shell, in a session of its
// own, and waits for it modally (Application's modal wait: the windows paint, take no input
// and show the busy cursor) until it ends or HandOffGrace has passed. Its output goes to
// standard error, so that it never mixes with the program's own. Results: exit 0, or still
// running after HandOffGrace -> SUCCESS_SUCCESS; Program missing, or exit 3 (xdg-email found
// no mail program) -> MAPI_USER_ABORT; any other exit or a signal -> MAPI_E_FAILURE. A
// program still running is never killed; it is reaped when it ends, so no zombie stays.
ULONG SendWithXdgEmail(const TMailRequest& Request, const AnsiString& Program = "xdg-email");
