#include "BoardFixture.h"

#include "app/BoardOutput.h"
#include "app/Startup.h"
#include "platform/base/FileUtils.h"
#include "platform/shell/MailSpool.h"
#include "platform/ui/Application.h"
#include "support/Processes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* MailNotice =
    "お使いのメーラーを｢通常使うメールソフト(規定のプログラム)｣に設定してください。";

TPoint Inside(int N) {
    return {120 * ((N - 1) % 4) + 60, 160 * ((N - 1) / 4) + 100};
}

// The board with the real hand-off: a stand-in for xdg-email first on PATH. It notes its
// process id, the attachment path it got and a copy of that file as it was at the hand-off in
// the folder mail/ (or mail/$MAIL_TAG.jpg), then runs a body of shell commands.
class MailHandOffTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        fs::create_directories(Path("bin"));
        fs::create_directories(Path("mail"));
        OldPath = std::getenv("PATH");
        setenv("PATH", (Path("bin") + ":" + OldPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", OldPath.c_str(), 1);
        // A stand-in still waiting for its release ends with the folder.
        BoardTest::TearDown();
    }

    void InstallMailer(const AnsiString& Body) {
        const AnsiString mailer = Path("bin/xdg-email");
        std::ofstream(mailer) << "#!/bin/sh\n"
                              << "cd '" << Path("mail") << "'\n"
                              << "while [ $# -gt 0 ]; do\n"
                              << "  [ \"$1\" = --attach ] && attachment=$2\n"
                              << "  shift\n"
                              << "done\n"
                              << "echo $$ > pid\n"
                              << "printf %s \"$attachment\" > path\n"
                              << "cp \"$attachment\" \"${MAIL_TAG:-attached}.jpg\"\n"
                              << Body << "\n";
        fs::permissions(mailer, fs::perms::owner_all);
    }
    AnsiString Mail(const char* Name) const {
        std::ifstream in(Path("mail/") + Name);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // What the attachment folder holds (the runtime folder is the test's own).
    std::vector<fs::path> AttachmentFolderEntries() const {
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(AttachmentFolder()))
            entries.push_back(entry.path());
        return entries;
    }

    AnsiString OldPath;
};

TEST_F(MailHandOffTest, TheResultAndTheNoticeFollowTheMailProgram) {
    struct TCase {
        const char* Mailer; // the stand-in's body; null: no xdg-email at all
        bool Notice;
    };
    const TCase cases[] = {
        {"exit 0", false},         {"sleep 1; exit 0", false}, {"exit 1", true},
        {"sleep 1; exit 1", true}, {"exit 3", true}, // no mail handler
        {nullptr, true},
    };
    Move(Inside(3).X, Inside(3).Y);
    Drop({PictureFile("red.bmp", clRed)});
    int beeps = 0;
    for (const TCase& c : cases) {
        fs::remove(Path("bin/xdg-email"));
        fs::remove(Path("mail/path"));
        if (c.Mailer != nullptr)
            InstallMailer(c.Mailer);
        // Without a stand-in, nothing else on the search path may answer.
        setenv("PATH",
               c.Mailer != nullptr ? (Path("bin") + ":" + OldPath).c_str() : Path("bin").c_str(),
               1);
        Key("Ctrl+M");
        const std::vector<THeadlessLogEntry> boxes = Boxes();
        beeps += c.Notice;
        EXPECT_EQ(Host.BeepCount(), beeps) << c.Mailer;
        ASSERT_EQ(boxes.size(), c.Notice ? 1u : 0u) << c.Mailer;
        if (c.Notice) {
            EXPECT_EQ(boxes[0].Text, MailNotice);
        }
        // The attachment is gone in every case; the spool copy stays for a mail program that
        // took the message.
        EXPECT_TRUE(AttachmentFolderEntries().empty()) << c.Mailer;
        if (c.Mailer != nullptr) {
            EXPECT_EQ(FileExists(Mail("path")), !c.Notice) << c.Mailer;
        }
    }
}

TEST_F(MailHandOffTest, TheBoardPaintsButTakesNoInputUntilTheGracePeriodHandsTheMessageOver) {
    const TPoint cell = Inside(1);
    Move(cell.X, cell.Y);
    Drop({PictureFile("red.bmp", clRed)});
    const AnsiString blue = PictureFile("blue.bmp", clBlue);
    // Would fail, but only long after the grace period.
    InstallMailer("while [ -e pid ] && [ ! -e release ]; do sleep 0.1; done; exit 1");

    // What happens while the hand-off waits: the desktop loses the board's pixels and the
    // user presses Delete, double-clicks the picture, chooses "clear all" from the menu,
    // drops another picture and closes the window.
    Host.QueueMenuChoice("D1");
    bool busy = false;
    TColor repainted = clBlack;
    Host.Post([&] {
        busy = Host.Busy();
        Window().Expose(Window().ClientRect());
        Host.Key(Window(), VK_DELETE, {});
        Host.DoubleClick(Window(), cell.X, cell.Y);
        Host.Click(Window(), cell.X, cell.Y, mbRight);
        Host.DropFiles(Window(), {blue}, cell);
        Host.RequestClose(Window());
        Host.Post([&] { repainted = At(cell.X, cell.Y); });
    });
    Key("Ctrl+M");

    EXPECT_TRUE(busy);
    EXPECT_EQ(repainted, clRed);
    EXPECT_FALSE(Host.Busy());
    EXPECT_EQ(At(cell.X, cell.Y), clRed);
    EXPECT_EQ(Host.PendingAnswers(), 1u); // no menu opened
    EXPECT_FALSE(Application->Terminated());
    // Handed over: no notice, the attachment gone, the spool copy there with the board.
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Host.BeepCount(), 0);
    EXPECT_TRUE(AttachmentFolderEntries().empty());
    const AnsiString copy = Mail("path");
    EXPECT_EQ(fs::path(copy).parent_path().parent_path(), fs::path(MailSpoolPath()));
    EXPECT_EQ(ReadFile(copy), ReadFile(Path("mail/attached.jpg")));
    EXPECT_TRUE(Near(DecodeJpegFile(copy)->GetPixel(cell.X, cell.Y), clRed));

    // The mail program goes on by itself and is reaped when it ends.
    const pid_t mailer = std::stoi(Mail("pid"));
    EXPECT_EQ(kill(mailer, 0), 0);
    std::ofstream(Path("mail/release"));
    EXPECT_TRUE(ProcessGone(mailer));
    // The board takes input again.
    Key("Delete");
    EXPECT_NE(At(cell.X, cell.Y), clRed);
}

TEST_F(MailHandOffTest, TwoInstancesMailingAtOnceEachHandOverTheirOwnBoard) {
    InstallMailer("exit 0");
    const std::pair<const char*, TColor> colours[] = {{"red", clRed}, {"blue", clBlue}};
    for (const auto& [name, colour] : colours)
        PictureFile(AnsiString(name) + ".bmp", colour);
    for (int round = 0; round < 10; ++round) {
        // Both instances wait at the gate, so that they mail at the same moment.
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> instances;
        for (const auto& [name, colour] : colours) {
            const AnsiString tag = AnsiString(name) + "-" + std::to_string(round);
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                close(gate[1]);
                setenv("MAIL_TAG", tag.c_str(), 1);
                Move(Inside(5).X, Inside(5).Y);
                Drop({Path(AnsiString(name) + ".bmp")});
                Host.QueueSaveAnswer(Path("mail/" + tag + "-saved.jpg"));
                Key("Ctrl+S");
                char ignored;
                (void)!read(gate[0], &ignored, 1);
                Key("Ctrl+M");
                _exit(Boxes().empty() && Host.BeepCount() == 0 ? 0 : 1);
            }
            instances.push_back(pid);
        }
        close(gate[0]);
        close(gate[1]);
        for (const pid_t pid : instances) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << round;
        }
        for (const auto& [name, colour] : colours) {
            const AnsiString tag = AnsiString(name) + "-" + std::to_string(round);
            // Byte for byte what the same instance saves of its board.
            EXPECT_EQ(ReadFile(Path("mail/" + tag + ".jpg")),
                      ReadFile(Path("mail/" + tag + "-saved.jpg")))
                << tag;
        }
    }
    EXPECT_TRUE(AttachmentFolderEntries().empty());
}

TEST_F(MailHandOffTest, UnusableFoldersFailWithTheirPathAndNoMailProgramIsAsked) {
    InstallMailer("exit 0");
    const AnsiString attachments = AttachmentFolder();
    const AnsiString spool = MailSpoolFolder();
    struct TCase {
        AnsiString Folder;
        bool Link; // a link to a folder elsewhere, else a folder open to everyone
    };
    const TCase cases[] = {
        {attachments, true}, {attachments, false}, {spool, true}, {spool, false}};
    fs::create_directory(Path("elsewhere"));
    for (const TCase& c : cases) {
        fs::remove_all(c.Folder);
        if (c.Link) {
            fs::create_directory_symlink(Path("elsewhere"), c.Folder);
        } else {
            fs::create_directory(c.Folder);
            fs::permissions(c.Folder, fs::perms::all);
        }
        Key("Ctrl+M");
        const std::vector<THeadlessLogEntry> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.Folder;
        EXPECT_EQ(boxes[0].Text, "ファイル " + c.Folder + " を作成できません.");
        EXPECT_EQ(Host.BeepCount(), 0);
        EXPECT_FALSE(fs::exists(Path("mail/pid")));
        EXPECT_TRUE(fs::is_empty(Path("elsewhere")));
        fs::remove_all(c.Folder);
        ASSERT_TRUE(ForcePrivateFolder(c.Folder));
    }
    // The attachment of a command that the spool stopped is gone too.
    EXPECT_TRUE(AttachmentFolderEntries().empty());
}

TEST(StartUp, SweepsSpoolCopiesOlderThanTheKeptPeriod) {
    const fs::path spool = MailSpoolFolder();
    for (const char* copy : {"old", "recent"}) {
        fs::create_directories(spool / copy);
        std::ofstream(spool / copy / "200401311545.jpg") << "x";
    }
    fs::last_write_time(spool / "old",
                        fs::file_time_type::clock::now() - SpoolKeepTime - std::chrono::hours(1));
    THeadlessHost host;
    host.SetRunHandler([&] { host.RequestClose(*host.MainWindow()); });
    RunPicolam();
    EXPECT_FALSE(fs::exists(spool / "old"));
    EXPECT_TRUE(fs::exists(spool / "recent" / "200401311545.jpg"));
    fs::remove_all(spool);
}

} // namespace
