/*
 * Drives MapiSendMail through a recording transport to check its hand-off. It copies each
 * attachment into a folder of its own under the mail spool in the cache folder, passes the request
 * on, and returns the transport's answer. It also removes the copies of messages nobody took,
 * sweeps out copies older than SpoolKeepTime, and refuses bad messages, attachments and spools.
 * The fixture points XDG_CACHE_HOME at a fresh temporary folder and installs the transport in
 * SetUp. TearDown clears the transport before restoring the variable and deleting the folder.
 */
#include "platform/shell/Mapi.h"

#include "platform/base/Exceptions.h"
#include "platform/shell/MailSpool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A missing file only makes the stream fail, so the result is then an empty string.
AnsiString ReadAll(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& Path, const AnsiString& Data) {
    // The temporary stream is flushed and closed at the end of the statement, so the bytes are on
    // disk before the next line sends the file.
    std::ofstream(Path, std::ios::binary) << Data;
}

// A cache folder of its own for each test, and a transport that records what it is given and
// looks at the attachment while the call lasts.
class MapiSendMailTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the name must be a writable array and not a
        // string literal.
        char dir[] = "/tmp/mapi-test-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        Root = dir;
        // The old value is kept so that TearDown can restore it, or unset the variable if there
        // was none.
        const char* old = std::getenv("XDG_CACHE_HOME");
        if (old != nullptr)
            OldCache = old;
        setenv("XDG_CACHE_HOME", (Root / "cache").c_str(), 1);
        // This is where MapiSendMail is expected to put its copies once XDG_CACHE_HOME points into
        // Root; the tests compare attachment paths against it.
        Spool = Root / "cache" / "picolam" / "mail-spool";
        // The bytes are read during the call because a copy of a message that is not taken is
        // deleted before MapiSendMail returns.
        SetMailTransport([this](const TMailRequest& Request) {
            Requests.push_back(Request);
            for (const TMailAttachment& attachment : Request.Attachments)
                SeenBytes.push_back(ReadAll(attachment.Path));
            // Answer is read at call time, so a test can change it between sends.
            return Answer;
        });
    }
    void TearDown() override {
        // The transport is cleared first so that no lambda holding this fixture is left installed
        // after the test.
        SetMailTransport({});
        if (OldCache)
            setenv("XDG_CACHE_HOME", OldCache->c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
        fs::remove_all(Root);
    }

    // The message the mail command sends: one empty recipient, one attachment.
    ULONG SendBoard(const AnsiString& Path) {
        // The recipient's class is left as constructed; the first test expects it to arrive as
        // MAPI_TO.
        MapiRecipDesc recip;
        recip.lpszName = "";
        recip.lpszAddress = "";
        MapiFileDesc file;
        file.lpszPathName = Path.c_str();
        MapiMessage message;
        message.lpszSubject = "(添付画像あり)";
        message.lpszNoteText = "";
        message.nRecipCount = 1;
        message.lpRecips = &recip;
        message.nFileCount = 1;
        message.lpFiles = &file;
        // Session 0 is the only accepted one. The 77 arrives as the request's Parent, and
        // MAPI_DIALOG arrives as its Dialog flag.
        return MapiSendMail(0, 77, &message, MAPI_LOGON_UI | MAPI_NEW_SESSION | MAPI_DIALOG, 0);
    }

    std::vector<fs::path> SpoolFiles() const {
        std::vector<fs::path> files;
        // Copies sit one folder below the spool, so the walk is recursive. A spool that does not
        // exist yields an empty list rather than an exception from the iterator.
        if (fs::exists(Spool))
            for (const auto& entry : fs::recursive_directory_iterator(Spool))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        return files;
    }

    fs::path Root;
    fs::path Spool;
    std::optional<AnsiString> OldCache;
    // By default the transport takes every message.
    ULONG Answer = SUCCESS_SUCCESS;
    std::vector<TMailRequest> Requests;
    std::vector<AnsiString> SeenBytes;
};

TEST_F(MapiSendMailTest, HandsOverAPrivateCopyThatOutlivesTheOriginal) {
    const fs::path original = Root / "200401311545.jpg";
    WriteAll(original, "JPEG bytes");
    EXPECT_EQ(SendBoard(original), SUCCESS_SUCCESS);
    // The original is removed only after the call, so every check below it shows the request
    // points at the private copy.
    fs::remove(original); // the caller deletes its file as soon as the call returns

    ASSERT_EQ(Requests.size(), 1u);
    const TMailRequest& request = Requests[0];
    EXPECT_EQ(request.Subject, "(添付画像あり)");
    EXPECT_EQ(request.Body, "");
    EXPECT_TRUE(request.Dialog);
    EXPECT_EQ(request.Parent, 77u);
    ASSERT_EQ(request.Recipients.size(), 1u);
    EXPECT_EQ(request.Recipients[0].Class, MAPI_TO);
    EXPECT_EQ(request.Recipients[0].Address, "");
    ASSERT_EQ(request.Attachments.size(), 1u);
    const TMailAttachment& attachment = request.Attachments[0];
    EXPECT_EQ(attachment.Name, "200401311545.jpg");
    EXPECT_EQ(fs::path(attachment.Path).filename(), "200401311545.jpg");
    // Two levels up from the copy is the spool: the copy's own folder lies in between.
    EXPECT_EQ(fs::path(attachment.Path).parent_path().parent_path(), Spool);
    EXPECT_EQ(SeenBytes, (std::vector<AnsiString>{"JPEG bytes"}));
    EXPECT_EQ(ReadAll(attachment.Path), "JPEG bytes");

    struct stat info {};
    ASSERT_EQ(stat(Spool.c_str(), &info), 0);
    // Only the permission bits are compared, and the spool must be owner-only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(MapiSendMailTest, TheTransportsAnswerIsTheResult) {
    struct TCase {
        ULONG Answer;
        bool CopyKept;
    };
    // The spool is emptied at the start of each round, so the count below shows only this send:
    // one copy kept on success, none on abort or failure.
    for (const TCase c : {TCase{SUCCESS_SUCCESS, true}, TCase{MAPI_USER_ABORT, false},
                          TCase{MAPI_E_FAILURE, false}}) {
        fs::remove_all(Spool);
        WriteAll(Root / "a.jpg", "x");
        Answer = c.Answer;
        EXPECT_EQ(SendBoard(Root / "a.jpg"), c.Answer);
        // The copy of a message nobody took is gone at once.
        EXPECT_EQ(SpoolFiles().size(), c.CopyKept ? 1u : 0u) << c.Answer;
    }
}

TEST_F(MapiSendMailTest, ATransportThatThrowsIsAFailure) {
    // The exception does not leave MapiSendMail: it becomes MAPI_E_FAILURE, and the copy is
    // removed as for any refused hand-off.
    SetMailTransport([](const TMailRequest&) -> ULONG { throw std::runtime_error("gone"); });
    WriteAll(Root / "a.jpg", "x");
    EXPECT_EQ(SendBoard(Root / "a.jpg"), MAPI_E_FAILURE);
    EXPECT_TRUE(SpoolFiles().empty());
}

// Each send gets its own folder, so the second copy of a.jpg does not overwrite the first while it
// may still be in use.
TEST_F(MapiSendMailTest, TwoMessagesWithOneFileNameKeepTheirOwnCopies) {
    WriteAll(Root / "a.jpg", "first");
    EXPECT_EQ(SendBoard(Root / "a.jpg"), SUCCESS_SUCCESS);
    WriteAll(Root / "a.jpg", "second");
    EXPECT_EQ(SendBoard(Root / "a.jpg"), SUCCESS_SUCCESS);
    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_NE(Requests[0].Attachments[0].Path, Requests[1].Attachments[0].Path);
    EXPECT_EQ(ReadAll(Requests[0].Attachments[0].Path), "first");
    EXPECT_EQ(ReadAll(Requests[1].Attachments[0].Path), "second");
}

TEST_F(MapiSendMailTest, AttachmentsThatAreNoReadableFileAreRefused) {
    fs::create_directory(Root / "folder.jpg");
    ASSERT_EQ(mkfifo((Root / "fifo.jpg").c_str(), 0600), 0);
    struct TCase {
        fs::path Path;
        ULONG Result;
    };
    // A missing file gives NOT_FOUND, and a folder or a FIFO gives OPEN_FAILURE. In no case is a
    // copy left or the transport called.
    const TCase cases[] = {
        {Root / "missing.jpg", MAPI_E_ATTACHMENT_NOT_FOUND},
        {Root / "folder.jpg", MAPI_E_ATTACHMENT_OPEN_FAILURE},
        // A FIFO nobody writes to must not hold the call.
        {Root / "fifo.jpg", MAPI_E_ATTACHMENT_OPEN_FAILURE},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(SendBoard(c.Path), c.Result) << c.Path;
        EXPECT_TRUE(SpoolFiles().empty());
    }
    EXPECT_TRUE(Requests.empty());
}

// Ages the folder of a copy past the time copies are kept (or short of it, when negative).
void AgeCopy(const fs::path& Copy, std::chrono::hours PastKeepTime) {
    // The folder's time becomes now minus SpoolKeepTime minus PastKeepTime. With one hour the copy
    // is an hour past its keep time; with minus one hour it is an hour short of it.
    fs::last_write_time(Copy.parent_path(),
                        fs::file_time_type::clock::now() - SpoolKeepTime - PastKeepTime);
}

TEST_F(MapiSendMailTest, OldCopiesAreSweptAfterEachHandOffAndAtStartUp) {
    WriteAll(Root / "a.jpg", "x");
    ASSERT_EQ(SendBoard(Root / "a.jpg"), SUCCESS_SUCCESS);
    ASSERT_EQ(SendBoard(Root / "a.jpg"), SUCCESS_SUCCESS);
    const fs::path old = Requests[0].Attachments[0].Path;
    const fs::path recent = Requests[1].Attachments[0].Path;
    AgeCopy(old, std::chrono::hours(1));
    AgeCopy(recent, -std::chrono::hours(1));
    // A failed hand-off sweeps too.
    Answer = MAPI_E_FAILURE;
    // This third send sweeps the old folder but not the recent one, and its own copy is removed
    // because the transport failed.
    ASSERT_EQ(SendBoard(Root / "a.jpg"), MAPI_E_FAILURE);
    EXPECT_FALSE(fs::exists(old.parent_path()));
    EXPECT_EQ(SpoolFiles(), std::vector<fs::path>{recent});

    // At start-up, without a hand-off.
    AgeCopy(recent, std::chrono::hours(1));
    // The recent copy is now aged too, so this sweep alone must empty the spool.
    SweepMailSpool();
    // is_empty throws on a missing path, so this also shows the sweep keeps the spool folder
    // itself.
    EXPECT_TRUE(fs::is_empty(Spool));
}

TEST_F(MapiSendMailTest, TheSweepLeavesAFolderThatIsNotSurelyTheUsersAlone) {
    fs::create_directories(Root / "elsewhere" / "old");
    fs::last_write_time(Root / "elsewhere" / "old",
                        fs::file_time_type::clock::now() - SpoolKeepTime - std::chrono::hours(1));
    fs::create_directories(Spool.parent_path());
    // The spool is a symlink to a folder holding an old subfolder; the sweep must not follow it
    // and delete that subfolder.
    fs::create_directory_symlink(Root / "elsewhere", Spool);
    SweepMailSpool();
    EXPECT_TRUE(fs::exists(Root / "elsewhere" / "old"));
    // A missing spool is not created by a sweep.
    fs::remove(Spool);
    SweepMailSpool();
    EXPECT_FALSE(fs::exists(Spool));
}

TEST_F(MapiSendMailTest, ASpoolThatCannotBeUsedSafelyFailsWithItsPathAndAsksNoMailProgram) {
    WriteAll(Root / "a.jpg", "x");
    fs::create_directory(Root / "elsewhere");
    // Each round spoils the spool in one way: a symlink, a folder anyone may write to, a folder
    // others may read, or a parent that is a file. In each case MapiSendMail throws EFCreateError
    // naming the spool path, rather than returning a MAPI code.
    const std::function<void()> spoils[] = {
        [&] { fs::create_directory_symlink(Root / "elsewhere", Spool); },
        [&] {
            fs::create_directory(Spool);
            fs::permissions(Spool, fs::perms::all); // anyone may plant files in it
        },
        [&] {
            fs::create_directory(Spool);
            // Refused as well, although only the owner may write here: group and others can read
            // it.
            fs::permissions(Spool, fs::perms(0755));
        },
        // Its parent is a file: no spool can be made.
        [&] {
            fs::remove_all(Spool.parent_path());
            WriteAll(Spool.parent_path(), "");
        },
    };
    for (const auto& spoil : spoils) {
        // Each round starts from a bare parent folder, since the previous spoil left a link, a
        // folder or a file behind.
        fs::remove_all(Spool.parent_path());
        fs::create_directories(Spool.parent_path());
        spoil();
        try {
            SendBoard(Root / "a.jpg");
            // Reached only if the send did not throw.
            ADD_FAILURE() << "no error";
        } catch (const EFCreateError& E) {
            EXPECT_EQ(E.Message(), "ファイル " + Spool.string() + " を作成できません");
        }
        // Nothing was copied through the link into its target.
        EXPECT_TRUE(fs::is_empty(Root / "elsewhere"));
    }
    EXPECT_TRUE(Requests.empty());
}

TEST_F(MapiSendMailTest, RecipientsAndNamesAsGiven) {
    WriteAll(Root / "a.jpg", "x");
    MapiRecipDesc recips[3];
    // An "SMTP:" prefix on an address is dropped, and the other addresses and names pass as given.
    recips[0].lpszAddress = "SMTP:to@example.invalid";
    recips[1].ulRecipClass = MAPI_CC;
    recips[1].lpszName = "Cc";
    recips[1].lpszAddress = "cc@example.invalid";
    recips[2].ulRecipClass = MAPI_BCC;
    recips[2].lpszAddress = "bcc@example.invalid";
    MapiFileDesc file;
    const AnsiString path = (Root / "a.jpg").string();
    file.lpszPathName = path.c_str();
    file.lpszFileName = "../shown.jpg";
    MapiMessage message;
    message.lpszSubject = "s";
    message.lpszNoteText = "body";
    message.nRecipCount = 3;
    message.lpRecips = recips;
    message.nFileCount = 1;
    message.lpFiles = &file;
    // With no flags, Dialog is false.
    ASSERT_EQ(MapiSendMail(0, 0, &message, 0, 0), SUCCESS_SUCCESS);
    const TMailRequest& request = Requests[0];
    EXPECT_FALSE(request.Dialog);
    EXPECT_EQ(request.Body, "body");
    ASSERT_EQ(request.Recipients.size(), 3u);
    EXPECT_EQ(request.Recipients[0].Address, "to@example.invalid");
    EXPECT_EQ(request.Recipients[1].Class, MAPI_CC);
    EXPECT_EQ(request.Recipients[1].Name, "Cc");
    EXPECT_EQ(request.Recipients[2].Class, MAPI_BCC);
    // The shown name never leads out of the copy's folder.
    EXPECT_EQ(request.Attachments[0].Name, "shown.jpg");
    EXPECT_EQ(fs::path(request.Attachments[0].Path).parent_path().parent_path(), Spool);
}

TEST_F(MapiSendMailTest, RefusesWhatItCannotSend) {
    // A recipient of class MAPI_ORIG is refused with BAD_RECIPTYPE.
    MapiRecipDesc recip;
    recip.ulRecipClass = MAPI_ORIG;
    MapiMessage message;
    message.nRecipCount = 1;
    message.lpRecips = &recip;
    EXPECT_EQ(MapiSendMail(0, 0, &message, 0, 0), MAPI_E_BAD_RECIPTYPE);
    MapiMessage empty;
    // Any session other than 0 is refused.
    EXPECT_EQ(MapiSendMail(5, 0, &empty, 0, 0), MAPI_E_INVALID_SESSION);
    EXPECT_EQ(MapiSendMail(0, 0, nullptr, 0, 0), MAPI_E_INVALID_MESSAGE);
    // A file count with no file array is refused as an invalid message, like a null message.
    MapiMessage noFiles;
    noFiles.nFileCount = 1;
    EXPECT_EQ(MapiSendMail(0, 0, &noFiles, 0, 0), MAPI_E_INVALID_MESSAGE);
    EXPECT_TRUE(Requests.empty());
}

} // namespace
