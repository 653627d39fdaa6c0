#include "platform/shell/XdgEmail.h"

#include "platform/host/Host.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
// xdg-email's exit when it knows no way to reach a mail program.
constexpr int NoMailProgram = 3;
// Without a process descriptor (kernels before 5.3), how often the wait looks at the child.
constexpr std::chrono::milliseconds PollStep{50};

ULONG ResultOf(int Status) {
    if (!WIFEXITED(Status))
        return MAPI_E_FAILURE;
    switch (WEXITSTATUS(Status)) {
    case 0:
        return SUCCESS_SUCCESS;
    case NoMailProgram:
        return MAPI_USER_ABORT;
    default:
        return MAPI_E_FAILURE;
    }
}

// Reaps Child whenever it ends, without holding anyone.
void ReapLater(pid_t Child) {
    std::thread([Child] {
        while (waitpid(Child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// Closes a descriptor when it goes out of scope.
struct TFd {
    int Fd;
    ~TFd() {
        if (Fd >= 0)
            close(Fd);
    }
};
} // namespace

std::vector<AnsiString> XdgEmailArguments(const TMailRequest& Request) {
    std::vector<AnsiString> args = {"--utf8"};
    // xdg-email refuses an option with an empty value.
    if (!Request.Subject.empty())
        args.insert(args.end(), {"--subject", Request.Subject});
    if (!Request.Body.empty())
        args.insert(args.end(), {"--body", Request.Body});
    for (const TMailAttachment& attachment : Request.Attachments)
        args.insert(args.end(), {"--attach", attachment.Path});
    for (const TMailRecipient& recipient : Request.Recipients) {
        if (recipient.Address.empty())
            continue;
        const char* option = recipient.Class == MAPI_CC    ? "--cc"
                             : recipient.Class == MAPI_BCC ? "--bcc"
                                                           : "--to";
        args.insert(args.end(), {option, recipient.Address});
    }
    return args;
}

ULONG SendWithXdgEmail(const TMailRequest& Request, const AnsiString& Program) {
    std::vector<AnsiString> args = XdgEmailArguments(Request);
    args.insert(args.begin(), Program);
    std::vector<char*> argv;
    for (AnsiString& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 2, 1);
    // A session of its own: the mail program it starts outlives a terminal the board closes.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    const int spawned =
        posix_spawnp(&child, Program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == ENOENT)
        return MAPI_USER_ABORT;
    if (spawned != 0)
        return MAPI_E_FAILURE;

    // Readable once the child has ended. (glibc 2.36 declares no C++ linkage for its wrapper.)
    const TFd ended{static_cast<int>(syscall(SYS_pidfd_open, child, 0))};
    const TModalWait wait;
    const auto deadline = std::chrono::steady_clock::now() + HandOffGrace;
    for (;;) {
        int status = 0;
        const pid_t reaped = waitpid(child, &status, WNOHANG);
        if (reaped == child)
            return ResultOf(status);
        if (reaped < 0 && errno != EINTR)
            return MAPI_E_FAILURE;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ReapLater(child);
            return SUCCESS_SUCCESS;
        }
        THost::Current().WaitForFd(
            ended.Fd,
            static_cast<unsigned>((ended.Fd >= 0 ? left : std::min(left, PollStep)).count()));
    }
}
