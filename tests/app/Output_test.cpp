/*
 * Checks the board's output commands through the shared board fixture. Ctrl+S writes the board as
 * a 480 by 320 JPEG through a save dialog, with an overwrite confirmation and an error box. Ctrl+M
 * hands a JPEG of the board to a mail transport that the tests replace. Standalone tests cover the
 * helpers these commands rely on: the minute time stamp that names attachments, the private
 * attachment folder and its per-command subfolders, file creation that refuses existing names and
 * links, and the information address built from the executable's name.
 */
#include "BoardFixture.h"

#include "app/BoardOutput.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/shell/Mapi.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A point inside cell N, with cells numbered 1 to 8 row by row in four columns of 120 by 160;
// Inside(8) gives 120 * 3 + 60 = 420 and 160 * 1 + 100 = 260.
TPoint Inside(int N) {
    return {120 * ((N - 1) % 4) + 60, 160 * ((N - 1) / 4) + 100};
}

class SaveTest : public BoardTest {
protected:
    // The word cancel cancels the dialog; any other text is queued as the file name before Ctrl+S
    // opens the dialog.
    void Save(const AnsiString& Answer) {
        if (Answer == "cancel")
            Host.QueueSaveCancel();
        else
            Host.QueueSaveAnswer(Answer);
        Key("Ctrl+S");
    }
};

TEST_F(SaveTest, WritesTheBoardAsShownUnscaledAsABaselineJpeg) {
    Move(Inside(8).X, Inside(8).Y);
    Drop({PictureFile("red.bmp", clRed)});
    Save(Path("board.jpg"));
    ASSERT_TRUE(FileExists(Path("board.jpg")));
    auto bitmap = DecodeJpegFile(Path("board.jpg"));
    ASSERT_EQ(bitmap->Width(), 480);
    ASSERT_EQ(bitmap->Height(), 320);
    // Cell 8 lies at x 360 to 479 and y 160 to 319: not scaled, not shifted.
    EXPECT_TRUE(Near(bitmap->GetPixel(420, 240), clRed));
    EXPECT_TRUE(Near(bitmap->GetPixel(364, 300), clRed));
    EXPECT_TRUE(Near(bitmap->GetPixel(476, 316), clRed));
    EXPECT_FALSE(Near(bitmap->GetPixel(352, 240), clRed));
    EXPECT_FALSE(Near(bitmap->GetPixel(420, 150), clRed));
    std::vector<std::uint8_t> bytes = ReadFile(Path("board.jpg"));
    ASSERT_GT(bytes.size(), 20u);
    // A JPEG starts with the bytes FF D8, and in a JFIF file bytes 6 to 9 spell JFIF inside the
    // first segment.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(AnsiString(bytes.begin() + 6, bytes.begin() + 10), "JFIF");
    // The dialog remembers the confirmed name and offers the one JPEG type.
    const THeadlessLogEntry& dialog = Host.Log().back();
    ASSERT_EQ(dialog.Kind, THeadlessLogEntry::SaveDialog);
    ASSERT_EQ(dialog.Dialog.Filters.size(), 1u);
    EXPECT_EQ(dialog.Dialog.Filters[0].Description, "JPEG ファイル (*.jpg;*.jpeg)");
    EXPECT_EQ(dialog.Dialog.Filters[0].Patterns, "*.jpg;*.jpeg");
    EXPECT_EQ(dialog.Dialog.DefaultExt, "jpg");
    // The first dialog has no file name; after the confirmed save, the next dialog, which is
    // cancelled, offers that path.
    EXPECT_EQ(dialog.Dialog.FileName, "");
    Save("cancel");
    EXPECT_EQ(Host.Log().back().Dialog.FileName, Path("board.jpg"));
}

TEST_F(SaveTest, ANameWithoutExtensionGetsJpgAndAnyNameGetsJpegData) {
    Save(Path("plain"));
    // A name without an extension gets jpg added; a .bmp name is kept as given but still holds
    // JPEG data.
    EXPECT_TRUE(FileExists(Path("plain.jpg")));
    Save(Path("picture.bmp"));
    std::vector<std::uint8_t> bytes = ReadFile(Path("picture.bmp"));
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
}

TEST_F(SaveTest, AnExistingFileIsReplacedOnlyAfterYes) {
    // 200000 bytes is more than the board's JPEG, so a smaller file after Yes shows the old file
    // was truncated and not written over in place.
    const std::vector<std::uint8_t> old(200000, 0x5A);
    WriteFile("exists.jpg", old);
    Host.QueueBoxResult(mrNo);
    Save(Path("exists.jpg"));
    std::vector<THeadlessLogEntry> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "確認");
    EXPECT_EQ(boxes[0].Text, Path("exists.jpg") + " は既に存在します。\n上書きしますか？");
    EXPECT_EQ(boxes[0].Buttons, (std::vector<AnsiString>{"はい(&Y)", "いいえ(&N)"}));
    // Answering No leaves the old contents byte for byte.
    EXPECT_EQ(ReadFile(Path("exists.jpg")), old);

    Host.QueueBoxResult(mrYes);
    Save(Path("exists.jpg"));
    std::vector<std::uint8_t> replaced = ReadFile(Path("exists.jpg"));
    ASSERT_LT(replaced.size(), old.size());
    EXPECT_EQ(replaced[0], 0xFF);
    EXPECT_EQ(replaced[1], 0xD8);
    // FF D9 ends a JPEG, so the file holds one whole image with none of the old bytes after it.
    EXPECT_EQ(replaced[replaced.size() - 2], 0xFF);
    EXPECT_EQ(replaced[replaced.size() - 1], 0xD9);
}

TEST_F(SaveTest, AFolderThatCannotTakeTheFileShowsTheErrorAndWritesNothing) {
    // The folder named missing does not exist, so the file cannot be created; the box reports this
    // under the application's caption.
    const AnsiString path = Path("missing/board.jpg");
    Save(path);
    std::vector<THeadlessLogEntry> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "ピコラム");
    EXPECT_EQ(boxes[0].Text, "ファイル " + path + " を作成できません.");
    EXPECT_FALSE(FileExists(path));
}

class MailTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // The transport records each request and reads each attachment while the call lasts,
        // because the folder is empty again after the command; it returns Result as the mail
        // program's answer.
        SetMailTransport([this](const TMailRequest& Request) {
            Requests.push_back(Request);
            for (const TMailAttachment& a : Request.Attachments)
                Attached.push_back(ReadFile(a.Path));
            return Result;
        });
    }
    void TearDown() override {
        // The transport is reset before the base fixture tears down, so the lambda that captures
        // this does not outlive the test.
        SetMailTransport(nullptr);
        BoardTest::TearDown();
    }
    std::vector<AnsiString> AttachmentFolderFiles() {
        std::vector<AnsiString> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder + "/picolam"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    ULONG Result = SUCCESS_SUCCESS;
    std::vector<TMailRequest> Requests;
    std::vector<std::vector<std::uint8_t>> Attached;
};

TEST_F(MailTest, HandsTheBoardToTheMailProgramAndLeavesNothingBehind) {
    Move(Inside(2).X, Inside(2).Y);
    Drop({PictureFile("red.bmp", clRed)});
    // Stamps taken before and after the command bracket it, so a minute change during the command
    // still matches one of them.
    const AnsiString before = MailTimeStamp(std::time(nullptr));
    Key("Ctrl+M");
    const AnsiString after = MailTimeStamp(std::time(nullptr));
    ASSERT_EQ(Requests.size(), 1u);
    const TMailRequest& mail = Requests[0];
    EXPECT_EQ(mail.Subject, "(添付画像あり)");
    EXPECT_EQ(mail.Body, "");
    EXPECT_TRUE(mail.Dialog);
    ASSERT_EQ(mail.Recipients.size(), 1u);
    EXPECT_EQ(mail.Recipients[0].Class, MAPI_TO);
    EXPECT_EQ(mail.Recipients[0].Name, "");
    EXPECT_EQ(mail.Recipients[0].Address, "");
    ASSERT_EQ(mail.Attachments.size(), 1u);
    const AnsiString name = mail.Attachments[0].Name;
    EXPECT_TRUE(name == before + ".jpg" || name == after + ".jpg") << name;
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Host.BeepCount(), 0);
    // The attachment is what the save command writes for the same board.
    Host.QueueSaveAnswer(Path("saved.jpg"));
    Key("Ctrl+S");
    // The mailed bytes equal the file Ctrl+S writes for the same board.
    EXPECT_EQ(Attached[0], ReadFile(Path("saved.jpg")));
    EXPECT_TRUE(AttachmentFolderFiles().empty());
    struct stat st {};
    ASSERT_EQ(stat((Folder + "/picolam").c_str(), &st), 0);
    // The shared attachment folder is left empty and open to its owner only, with mode 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(MailTest, ANonzeroResultBeepsAndShowsTheNoticeAndStillDeletesTheFile) {
    // A user abort and a failure are both nonzero; each one beeps once and shows one notice box,
    // so the two rounds give two beeps.
    for (ULONG result : {MAPI_USER_ABORT, MAPI_E_FAILURE}) {
        Result = result;
        Key("Ctrl+M");
        std::vector<THeadlessLogEntry> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Caption, "ピコラム");
        EXPECT_EQ(boxes[0].Text,
                  "お使いのメーラーを｢通常使うメールソフト(規定のプログラム)｣に設定してください。");
        EXPECT_EQ(boxes[0].Buttons, std::vector<AnsiString>{"OK"});
        EXPECT_TRUE(AttachmentFolderFiles().empty());
    }
    EXPECT_EQ(Host.BeepCount(), 2);
    // The beep comes before the notice.
    auto beep = std::find_if(Host.Log().begin(), Host.Log().end(),
                             [](const auto& e) { return e.Kind == THeadlessLogEntry::Beep; });
    auto box = std::find_if(Host.Log().begin(), Host.Log().end(),
                            [](const auto& e) { return e.Kind == THeadlessLogEntry::MessageBox; });
    // In log order, the first beep must come before the first message box.
    EXPECT_LT(beep, box);
}

TEST_F(MailTest, WhatLiesUnderTheAttachmentsNameInTheSharedFolderIsNeverTouched) {
    const AnsiString stamp = MailTimeStamp(std::time(nullptr));
    // An entry with the name the attachment would get, placed first as a plain file and then as a
    // link to another file.
    const AnsiString planted = AttachmentFolder() + "/" + stamp + ".jpg";
    const std::vector<std::uint8_t> victim(5000, 1);
    WriteFile("victim", victim);
    for (bool link : {false, true}) {
        std::filesystem::remove(planted);
        if (link)
            ASSERT_EQ(symlink(Path("victim").c_str(), planted.c_str()), 0);
        else
            WriteFile("picolam/" + stamp + ".jpg", std::vector<std::uint8_t>(5000, 2));
        Key("Ctrl+M");
        EXPECT_TRUE(Boxes().empty());
        ASSERT_FALSE(Attached.empty());
        EXPECT_EQ(Attached.back()[0], 0xFF); // the board's JPEG
        EXPECT_EQ(ReadFile(Path("victim")), victim);
        // The command still succeeds with a real JPEG, the linked file is unchanged, and only the
        // placed entry remains, so the attachment was written elsewhere.
        EXPECT_EQ(AttachmentFolderFiles(), std::vector<AnsiString>{stamp + ".jpg"});
    }
}

TEST(MailTimeStamp, IsTheLocalMinuteInTwelveDigits) {
    const char* saved = std::getenv("TZ");
    // The pointer getenv returns may not survive setenv, so its text is copied before TZ changes;
    // TZ is restored or removed at the end.
    const AnsiString previous = saved != nullptr ? saved : "";
    // 2004-01-31 15:45:30 UTC.
    const std::time_t moment = 1075563930;
    setenv("TZ", "UTC", 1);
    // The stamp is a four-digit year followed by month, day, hour and minute, two digits each;
    // under JST-9, nine hours ahead of UTC, the same moment crosses midnight, so the day and month
    // change as well as the hour.
    EXPECT_EQ(MailTimeStamp(moment), "200401311545");
    setenv("TZ", "JST-9", 1);
    EXPECT_EQ(MailTimeStamp(moment), "200402010045");
    if (saved != nullptr)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
}

TEST(AttachmentFolder, RefusesAFolderThatIsNotPrivate) {
    char pattern[] = "/tmp/picolam-runtime-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const AnsiString runtime = pattern;
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ASSERT_EQ(mkdir((runtime + "/picolam").c_str(), 0755), 0);
    // A folder with mode 0755 is refused, and so is a link to another folder; once the name is
    // free, the call creates the folder and returns its path.
    EXPECT_THROW(AttachmentFolder(), EFCreateError);
    std::filesystem::remove(runtime + "/picolam");
    ASSERT_EQ(symlink("/tmp", (runtime + "/picolam").c_str()), 0);
    EXPECT_THROW(AttachmentFolder(), EFCreateError);
    std::filesystem::remove(runtime + "/picolam");
    EXPECT_EQ(AttachmentFolder(), runtime + "/picolam");
    std::filesystem::remove_all(runtime);
}

TEST(AttachmentDir, EachCommandHasAPrivateFolderOfItsOwnThatGoesWithItsFiles) {
    char pattern[] = "/tmp/picolam-runtime-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    setenv("XDG_RUNTIME_DIR", pattern, 1);
    AnsiString first;
    {
        const TAttachmentDir one;
        const TAttachmentDir two;
        first = one.Path();
        // Two live objects get distinct subfolders of the shared folder, each with mode 0700;
        // lstat checks the entry itself and not the target of a link.
        EXPECT_NE(one.Path(), two.Path());
        EXPECT_EQ(ExtractFilePath(one.Path()), AnsiString(pattern) + "/picolam/");
        struct stat st {};
        ASSERT_EQ(lstat(one.Path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        WriteNewFile(one.Path() + "/a.jpg", {1, 2, 3});
    }
    // Leaving the scope removes the subfolder even with a file still in it.
    EXPECT_FALSE(std::filesystem::exists(first));
    std::filesystem::remove_all(pattern);
}

TEST(WriteNewFile, CreatesOnlyANewFileAndNeverWritesThroughALink) {
    char pattern[] = "/tmp/picolam-new-file-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path root = pattern;
    { std::ofstream(root / "victim") << "victim"; }
    std::filesystem::create_symlink(root / "victim", root / "link");
    std::filesystem::create_symlink(root / "nowhere", root / "dangling");
    { std::ofstream(root / "existing") << "old"; }
    // A link, a dangling link and an existing file are each refused with EFCreateError and its
    // message.
    for (const char* name : {"link", "dangling", "existing"}) {
        const AnsiString path = (root / name).string();
        try {
            WriteNewFile(path, {1, 2, 3});
            ADD_FAILURE() << name;
        } catch (const EFCreateError& E) {
            EXPECT_EQ(E.Message(), "ファイル " + path + " を作成できません");
        }
    }
    EXPECT_EQ(ReadFile((root / "victim").string()),
              std::vector<std::uint8_t>({'v', 'i', 'c', 't', 'i', 'm'}));
    // The dangling link's target must not have been created through the link.
    EXPECT_FALSE(std::filesystem::exists(root / "nowhere"));
    EXPECT_EQ(ReadFile((root / "existing").string()), std::vector<std::uint8_t>({'o', 'l', 'd'}));

    const AnsiString fresh = (root / "new.jpg").string();
    WriteNewFile(fresh, {1, 2, 3});
    EXPECT_EQ(ReadFile(fresh), std::vector<std::uint8_t>({1, 2, 3}));
    // A new file is created readable and writable by its owner only.
    EXPECT_EQ(std::filesystem::status(fresh).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::remove_all(root);
}

TEST(InformationAddress, AppendsTheExecutablesBaseNameUnencoded) {
    // The base name loses its folders and a final .exe only; other dots and any spaces stay as
    // they are.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/picolam", "picolam"},
        {"/opt/x/Other Name", "Other Name"},
        {"/opt/x/Other Name.exe", "Other Name"},
        {"/opt/x/a.b.exe", "a.b"},
        {"/opt/x.y/tool", "tool"},
    };
    for (auto [path, base] : cases)
        EXPECT_EQ(InformationAddress(path),
                  AnsiString("http://") + InformationHost + "/info.php?pf=w&sn=" + base);
}

TEST_F(BoardTest, TheInformationCommandOpensThePageForThisExecutable) {
    Choose("N4");
    std::vector<AnsiString> urls = Host.OpenedUrls();
    ASSERT_EQ(urls.size(), 1u);
    // The test binary's own name appears unencoded after sn=.
    EXPECT_EQ(urls[0], InformationAddress(ParamStr(0)));
    EXPECT_NE(urls[0].find("sn=test_app"), AnsiString::npos);
}

} // namespace
