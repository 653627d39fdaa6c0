#include "platform/shell/XdgEmail.h"

#include "platform/host/headless/HeadlessHost.h"
#include "platform/ui/Application.h"
#include "support/Processes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TMailRequest BoardRequest() {
    TMailRequest request;
    request.Subject = "(添付画像あり)";
    request.Recipients = {{MAPI_TO, "", ""}};
    request.Attachments = {{"/spool/abc/200401311545.jpg", "200401311545.jpg"}};
    request.Dialog = true;
    return request;
}

TEST(XdgEmail, ArgumentsCarryTheMessage) {
    EXPECT_EQ(XdgEmailArguments(BoardRequest()),
              (std::vector<AnsiString>{"--utf8", "--subject", "(添付画像あり)", "--attach",
                                       "/spool/abc/200401311545.jpg"}));
    TMailRequest full = BoardRequest();
    full.Body = "本文";
    full.Recipients = {{MAPI_TO, "A", "a@example.invalid"},
                       {MAPI_CC, "", "c@example.invalid"},
                       {MAPI_BCC, "", "b@example.invalid"}};
    EXPECT_EQ(XdgEmailArguments(full),
              (std::vector<AnsiString>{"--utf8", "--subject", "(添付画像あり)", "--body", "本文",
                                       "--attach", "/spool/abc/200401311545.jpg", "--to",
                                       "a@example.invalid", "--cc", "c@example.invalid", "--bcc",
                                       "b@example.invalid"}));
}

// Stand-ins for xdg-email: scripts that write their arguments, one a line, and their process
// id, run a body of shell commands and note when they are done. The hand-off waits on a
// headless host.
class XdgEmailRun : public testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/xdg-email-test-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        Root = dir;
    }
    // A stand-in still waiting for its release ends with the folder.
    void TearDown() override { fs::remove_all(Root); }

    AnsiString Script(const AnsiString& Body) {
        const fs::path path = Root / ("mailer-" + std::to_string(++Scripts));
        std::ofstream(path) << "#!/bin/sh\ncd '" << Root.string()
                            << "'\nprintf '%s\\n' \"$@\" > args\n"
                            << "echo $$ > pid\necho noise\n"
                            << Body << "\nstatus=$?\ntouch done\nexit $status\n";
        fs::permissions(path, fs::perms::owner_all);
        fs::remove(Root / "done");
        return path.string();
    }
    AnsiString Read(const char* Name) const {
        std::ifstream in(Root / Name);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    pid_t Pid() const { return static_cast<pid_t>(std::stol(Read("pid"))); }
    bool Done() const { return fs::exists(Root / "done"); }

    THeadlessHost Host;
    fs::path Root;
    int Scripts = 0;
};

TEST_F(XdgEmailRun, TheResultFollowsTheProgramWithinTheGracePeriod) {
    struct TCase {
        const char* Body;
        ULONG Result;
    };
    const TCase cases[] = {
        {"exit 0", SUCCESS_SUCCESS},
        {"exit 3", MAPI_USER_ABORT}, // xdg-email found no mail program
        {"exit 1", MAPI_E_FAILURE},
        {"exit 2", MAPI_E_FAILURE},
        {"exit 4", MAPI_E_FAILURE},
        {"kill -9 $$", MAPI_E_FAILURE},
        // Within the grace period the hand-off waits for the program and takes its word.
        {"sleep 1; exit 0", SUCCESS_SUCCESS},
        {"sleep 1; exit 1", MAPI_E_FAILURE},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(SendWithXdgEmail(BoardRequest(), Script(c.Body)), c.Result) << c.Body;
        // Reaped before the call returned.
        EXPECT_TRUE(kill(Pid(), 0) != 0 && errno == ESRCH) << c.Body;
        EXPECT_FALSE(Application->InModalWait());
        EXPECT_FALSE(Host.Busy());
    }
}

TEST_F(XdgEmailRun, PastTheGracePeriodTheMessageCountsAsHandedOverAndTheProgramGoesOn) {
    bool busy = false;
    Host.Post([&] { busy = Host.Busy() && Application->InModalWait(); });
    const AnsiString mailer =
        Script("while [ -e pid ] && [ ! -e release ]; do sleep 0.1; done; false");
    EXPECT_EQ(SendWithXdgEmail(BoardRequest(), mailer), SUCCESS_SUCCESS);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(Host.Busy());
    // Still running, in a session of its own, so that it outlives the board's terminal.
    const pid_t pid = Pid();
    EXPECT_FALSE(Done());
    EXPECT_EQ(getsid(pid), pid);
    // Never killed: it ends by itself and is reaped then, leaving no zombie.
    std::ofstream(Root / "release");
    EXPECT_TRUE(ProcessGone(pid));
    EXPECT_TRUE(Done());
}

TEST_F(XdgEmailRun, AMissingProgramMeansNoMailProgram) {
    EXPECT_EQ(SendWithXdgEmail(BoardRequest(), (Root / "no-such-program").string()),
              MAPI_USER_ABORT);
}

TEST_F(XdgEmailRun, TextsReachTheProgramAsTheyAreWithoutAShell) {
    TMailRequest request = BoardRequest();
    request.Subject = "a $(touch " + (Root / "ran").string() + ") 'b' \"c\"";
    ASSERT_EQ(SendWithXdgEmail(request, Script("exit 0")), SUCCESS_SUCCESS);
    EXPECT_EQ(Read("args"), "--utf8\n--subject\n" + request.Subject +
                                "\n--attach\n/spool/abc/200401311545.jpg\n");
    EXPECT_FALSE(fs::exists(Root / "ran"));
}

} // namespace
