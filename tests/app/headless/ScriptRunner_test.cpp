/*
 * Feeds scripts of text commands to RunScript and checks its exit code, the line it prints for
 * each event the user would see, the snapshots it writes, and the files and environment it leaves
 * behind. Each test points HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR at a fresh temporary folder,
 * so whatever the runner writes lands there and TearDown removes it.
 */
#include "app/headless/ScriptRunner.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct TRun {
    int Result;
    std::string Out;
    std::string Err;
};

class ScriptRunner : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/picolam-script-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Folder = pattern;
        for (const char* name : {"HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
            setenv(name, Folder.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    // Runs one script read from a string, with the standard output and error text captured
    // separately.
    TRun Run(const std::string& Script) {
        std::istringstream in(Script);
        std::ostringstream out, err;
        int result = RunScript(in, out, err);
        return {result, out.str(), err.str()};
    }

    std::string Folder;
};

TEST_F(ScriptRunner, PrintsWhatTheUserSeesInOrder) {
    // move, rclick and choose print nothing of their own; answers are queued for the next dialog
    // or box, and each event prints its outcome after ->.
    TRun run = Run("# a comment\n"
                   "move 10 200\n"
                   "drop " +
                   Folder +
                   "/missing.bmp\n"
                   "mail-result 1\n"
                   "box-answer ok\n"
                   "key Ctrl+M\n"
                   "save-answer cancel\n"
                   "choose Save1\n"
                   "rclick 5 5\n"
                   "choose N4\n"
                   "rclick 5 5\n");
    EXPECT_EQ(run.Result, 0) << run.Err;
    std::istringstream lines(run.Out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);)
        got.push_back(line);
    ASSERT_EQ(got.size(), 6u) << run.Out;
    // The drop runs before any box-answer is queued, so its box is recorded as escape; the ok is
    // used later by the notice that follows the failed mail.
    EXPECT_EQ(got[0],
              "box ピコラム | ファイル " + Folder + "/missing.bmp は開けません. | OK -> escape");
    // The mail line starts with the subject and ends with the queued result 1; a nonzero result
    // then beeps before the notice appears.
    EXPECT_EQ(got[1].rfind("mail (添付画像あり) | ", 0), 0u) << got[1];
    EXPECT_NE(got[1].find(".jpg | "), std::string::npos);
    EXPECT_EQ(got[1].substr(got[1].size() - 5), " -> 1");
    EXPECT_EQ(got[2], "beep");
    EXPECT_EQ(got[3], "box ピコラム | "
                      "お使いのメーラーを｢通常使うメールソフト(規定のプログラム)"
                      "｣に設定してください。 | OK -> OK");
    EXPECT_EQ(got[4], "save-dialog -> cancel");
    // choose N4 opens the information page, which is printed as a url line.
    EXPECT_EQ(got[5].substr(0, 4), "url ");
    EXPECT_NE(got[5].find("/info.php?pf=w&sn="), std::string::npos);
}

TEST_F(ScriptRunner, WritesLineBreaksOfATextAsBackslashN) {
    const std::string target = Folder + "/exists.jpg";
    std::filesystem::create_directories(Folder);
    { std::ofstream(target) << "old"; }
    TRun run = Run("save-answer " + target + "\nbox-answer no\nkey Ctrl+S\n");
    EXPECT_EQ(run.Result, 0) << run.Err;
    // The line break inside the box text is printed as a backslash followed by n, which keeps each
    // event on one line.
    EXPECT_NE(
        run.Out.find("box 確認 | " + target +
                     " は既に存在します。\\n上書きしますか？ | はい(&Y), いいえ(&N) -> いいえ(&N)"),
        std::string::npos)
        << run.Out;
}

TEST_F(ScriptRunner, SnapshotsTheBoardLosslessly) {
    const std::string shot = Folder + "/board.bmp";
    // Insert hides the markers, so the sampled corner pixels show the board and not marker text;
    // quit stops the script, so the final Ctrl+S never runs.
    TRun run = Run("key Insert\nsnapshot " + shot + "\nquit\nkey Ctrl+S\n");
    EXPECT_EQ(run.Result, 0) << run.Err;
    EXPECT_EQ(run.Out, ""); // nothing after quit runs
    TBitmap bitmap;
    bitmap.LoadFromFile(shot);
    ASSERT_EQ(bitmap.Width(), 480);
    ASSERT_EQ(bitmap.Height(), 320);
    // In the lossless BMP, 10,10 and 239,10 are white and 130,10 in cell 2 is 0xE1FFE1.
    EXPECT_EQ(bitmap.GetPixel(10, 10), clWhite);
    EXPECT_EQ(bitmap.GetPixel(130, 10), static_cast<TColor>(0xE1FFE1));
    EXPECT_EQ(bitmap.GetPixel(239, 10), clWhite);
}

TEST_F(ScriptRunner, EveryCommandMeetsThePaintedBoard) {
    const std::string red = Folder + "/red.bmp";
    {
        TBitmap picture;
        picture.SetPixelFormat(pf24bit);
        picture.SetSize(12, 16);
        picture.Canvas()->Brush()->SetColor(clRed);
        picture.Canvas()->FillRect(Rect(0, 0, 12, 16));
        picture.SaveToFile(red);
    }
    // The dropped picture shows in the next command's snapshot.
    std::string script = "snapshot " + Folder + "/first.bmp\n"; // before anything else ran
    script += "move 200 100\n";
    script += "drop " + red + "\n";
    script += "snapshot " + Folder + "/dropped.bmp\n";
    TRun run = Run(script);
    EXPECT_EQ(run.Result, 0) << run.Err;
    TBitmap first;
    first.LoadFromFile(Folder + "/first.bmp");
    // A snapshot taken as the very first command already shows the painted board, with cell 2 in
    // 0xE1FFE1.
    EXPECT_EQ(first.GetPixel(200, 100), static_cast<TColor>(0xE1FFE1));
    EXPECT_EQ(first.GetPixel(239, 159), clWhite);
    TBitmap dropped;
    dropped.LoadFromFile(Folder + "/dropped.bmp");
    // After the move to 200,100, the drop lands in cell 2 and turns it red; 300,100 in cell 3
    // stays white.
    EXPECT_EQ(dropped.GetPixel(200, 100), clRed);
    EXPECT_EQ(dropped.GetPixel(300, 100), clWhite);
}

TEST_F(ScriptRunner, MailResultTakesAnyUnsigned32BitValue) {
    // 0 and 4294967295, the two ends of the unsigned 32-bit range, are both echoed after -> on the
    // mail line.
    for (const char* value : {"0", "4294967295"}) {
        TRun run = Run(std::string("mail-result ") + value + "\nbox-answer ok\nkey Ctrl+M\n");
        EXPECT_EQ(run.Result, 0) << run.Err;
        std::istringstream lines(run.Out);
        std::string mail;
        std::getline(lines, mail);
        EXPECT_EQ(mail.rfind("mail ", 0), 0u) << run.Out;
        EXPECT_EQ(mail.substr(mail.rfind(" -> ") + 4), value) << run.Out;
    }
}

TEST_F(ScriptRunner, AScriptErrorNamesItsLineAndEndsWithTwo) {
    // An unknown command, a missing or non-numeric argument, an unknown answer or key, a negative
    // wait, and mail results out of range or with trailing text each end the run with 2 and name
    // their line, with blank lines counted.
    const std::pair<const char*, const char*> cases[] = {
        {"move 1 2\njump 3 4\n", "line 2: "},
        {"move 1\n", "line 1: "},
        {"\n\nclick x 4\n", "line 3: "},
        {"box-answer maybe\n", "line 1: "},
        {"key Hyper+Q\n", "line 1: "},
        {"drop\n", "line 1: "},
        {"wait -5\n", "line 1: "},
        {"mail-result 4294967296\n", "line 1: "},
        {"mail-result -1\n", "line 1: "},
        {"mail-result 1x\n", "line 1: "},
    };
    for (auto [script, prefix] : cases) {
        TRun run = Run(script);
        EXPECT_EQ(run.Result, 2) << script;
        EXPECT_EQ(run.Err.substr(0, std::string(prefix).size()), prefix) << script << run.Err;
    }
}

TEST_F(ScriptRunner, MailsThroughFoldersOfItsOwnAndLeavesNothingInTheUsers) {
    const std::string cache = Folder + "/cache";
    // The cache folder does not exist beforehand and must not be created by the run.
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    TRun run = Run("mail-result 0\nkey Ctrl+M\n");
    EXPECT_EQ(run.Result, 0) << run.Err;
    // The mail program got a copy with the board in it while the command ran.
    EXPECT_EQ(run.Out.rfind("mail (添付画像あり) | ", 0), 0u) << run.Out;
    // The field printed just before the result must not read 0.
    EXPECT_EQ(run.Out.find(" | 0 -> "), std::string::npos) << run.Out;
    EXPECT_FALSE(std::filesystem::exists(cache));
    // The runner's own folders are gone afterwards, and the environment variables still hold the
    // values the test set.
    EXPECT_TRUE(std::filesystem::is_empty(Folder));
    EXPECT_EQ(std::getenv("XDG_CACHE_HOME"), cache);
    EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), Folder);
}

} // namespace
