/*
 * Drives the real main window through the headless host to pin down how the board behaves: its
 * window settings and eight-cell layout, which cell a mouse motion records, which dropped files
 * load into that cell, how loading failures are reported, and what the popup menu holds. A drop
 * goes to the last recorded cell and is ignored before any motion, so each drop test moves the
 * mouse first. Pixels are read back from the window's screen and checked against the cell geometry
 * from Corner and Inside, with a tolerance for JPEG colours. Failure cases read the message boxes
 * logged since the last Boxes call, and RleBitmap builds hand-made run-length bitmaps to reach the
 * loader's edge cases.
 */
#include "BoardFixture.h"
#include "support/JpegFixtures.h"

#include "controls/ShadoLbl.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Menus.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <jerror.h>

namespace {

constexpr TColor PaleGreen = 0xE1FFE1;

// The top-left corner of cell N (1 to 8).
TPoint Corner(int N) {
    // Cells are 120 wide and 160 tall, four to a row: cell 6 gives (6-1)%4 = 1 and (6-1)/4 = 1, so
    // its corner is (120, 160).
    return {120 * ((N - 1) % 4), 160 * ((N - 1) / 4)};
}
// A point of cell N away from its marker.
TPoint Inside(int N) {
    // The point sits 60 right of and 100 below the corner, so cell 8 (corner 360, 160) gives (420,
    // 260).
    return {Corner(N).X + 60, Corner(N).Y + 100};
}

// An 8-bit run-length coded bitmap file with the palette blue, red.
std::vector<std::uint8_t> RleBitmap(std::uint32_t Width, std::uint32_t Height,
                                    std::vector<std::uint8_t> Runs) {
    std::vector<std::uint8_t> file = {'B', 'M'};
    // Writes Value low byte first, as the BMP headers store it: put(62, 4) appends 62, 0, 0, 0.
    auto put = [&](std::uint32_t Value, int Bytes) {
        for (int i = 0; i < Bytes; ++i)
            file.push_back(static_cast<std::uint8_t>(Value >> (8 * i)));
    };
    // The file size is 62 + the run bytes, since the 14-byte file header, the 40-byte info header
    // and two 4-byte palette entries come to 62.
    put(62 + static_cast<std::uint32_t>(Runs.size()), 4);
    put(0, 4);
    put(62, 4); // the runs follow the headers and the palette
    put(40, 4);
    put(Width, 4);
    put(Height, 4);
    put(1, 2);
    put(8, 2);
    put(1, 4); // run-length coded, 8 bits
    // The image size field holds exactly the byte count of the run data.
    put(static_cast<std::uint32_t>(Runs.size()), 4);
    put(0, 4);
    put(0, 4);
    put(2, 4); // colours used
    put(0, 4);
    // Written low byte first, this entry becomes FF 00 00 00, which is palette index 0.
    put(0x000000FF, 4); // blue: stored as blue, green, red, 0
    put(0x00FF0000, 4); // red
    // In run-length coding, pairs are (count, index), 0 0 ends a line and 0 1 ends the bitmap; the
    // first coded row is the bottom one.
    file.insert(file.end(), Runs.begin(), Runs.end());
    return file;
}

TEST_F(BoardTest, OpensAsAnAlwaysOnTopToolWindowShowingTheEmptyBoard) {
    const THostWindowParams& params = Window().Params();
    EXPECT_EQ(Window().Caption(), "ピコラム - (右クリックでポップアップメニュー)");
    EXPECT_EQ(params.ClientWidth, 480);
    EXPECT_EQ(params.ClientHeight, 320);
    EXPECT_EQ(params.Left, 20);
    EXPECT_EQ(params.Top, 20);
    EXPECT_TRUE(params.ToolWindow);
    EXPECT_TRUE(params.StayOnTop);
    EXPECT_FALSE(params.Resizable);
    EXPECT_TRUE(Window().AcceptsDrops());
    EXPECT_EQ(Window().Icon().Width(), 32);
    EXPECT_EQ(Window().Icon().Height(), 32);
    EXPECT_TRUE(MainForm1->N6->Checked());

    // The pale green cells 2, 4, 5 and 7 alternate with white ones, as on a checkerboard.
    for (int n = 1; n <= 8; ++n) {
        const TPoint c = Corner(n);
        const bool green = n == 2 || n == 4 || n == 5 || n == 7;
        EXPECT_EQ(At(Inside(n).X, Inside(n).Y), green ? PaleGreen : clWhite) << "cell " << n;
        // (118, 158) is the last pixel of the cell's fill, one short of the 119 and 159 checked
        // below.
        EXPECT_EQ(At(c.X + 118, c.Y + 158), green ? PaleGreen : clWhite) << "cell " << n;
        // The shapes fill 119 by 159: the last column and row show the white form.
        EXPECT_EQ(At(c.X + 119, c.Y + 80), clWhite) << "cell " << n;
        EXPECT_EQ(At(c.X + 60, c.Y + 159), clWhite) << "cell " << n;
    }
}

TEST_F(BoardTest, MotionRecordsTheCellKey) {
    EXPECT_EQ(MainForm1->CurrentCell(), "");
    const char* keys[] = {"左上", "上", "右上", "左", "中央", "右", "左下", "下"};
    for (int n = 1; n <= 8; ++n) {
        Move(Inside(n).X, Inside(n).Y);
        EXPECT_EQ(MainForm1->CurrentCell(), keys[n - 1]);
    }
    // Leaving the board records nothing new; nothing ever empties the key again.
    Host.MouseLeave();
    // D1 is the menu item bound to Del, and it clears the board, yet the recorded key survives it.
    MainForm1->D1Click(nullptr);
    EXPECT_EQ(MainForm1->CurrentCell(), "下");
}

struct TDropCase {
    const char* Name;
    std::vector<const char*> Files;
    // Whether the red picture should appear in cell 3 after the drop.
    bool Loads;
};

class DropRules : public BoardTest, public testing::WithParamInterface<TDropCase> {};

TEST_P(DropRules, OnlyTheFirstFileWithAPictureExtensionLoads) {
    const TDropCase& c = GetParam();
    // Every file holds a valid picture (a bitmap unless named .jpg/.jpeg): only the name decides.
    std::vector<AnsiString> paths;
    for (const char* file : c.Files)
        paths.push_back(PictureFile(file, clRed, 2, 2));
    // A cell must be recorded before the drop, or the drop would be ignored whatever its files.
    Move(Inside(3).X, Inside(3).Y);
    Drop(paths);
    // Near rather than equality, because the .jpg and .jpeg cases pass through JPEG loss.
    EXPECT_EQ(Near(At(Inside(3).X, Inside(3).Y), clRed), c.Loads) << c.Name;
    EXPECT_TRUE(Boxes().empty()) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Extensions, DropRules,
    testing::Values(TDropCase{"jpg", {"a.jpg"}, true}, TDropCase{"JPG", {"b.JPG"}, true},
                    TDropCase{"Jpeg", {"c.Jpeg"}, true}, TDropCase{"bmp", {"d.bmp"}, true},
                    TDropCase{"BMP", {"e.BMP"}, true}, TDropCase{"jpe", {"f.jpe"}, false},
                    TDropCase{"jfif", {"g.jfif"}, false}, TDropCase{"gif", {"h.gif"}, false},
                    TDropCase{"png", {"i.png"}, false}, TDropCase{"ico", {"j.ico"}, false},
                    TDropCase{"wmf", {"k.wmf"}, false}, TDropCase{"emf", {"l.emf"}, false},
                    TDropCase{"none", {"noextension"}, false},
                    TDropCase{"dot folder", {"dir.bmp.d/x"}, false},
                    TDropCase{"first of several", {"m.bmp", "n.png"}, true},
                    TDropCase{"second only", {"o.png", "p.bmp"}, false}),
    [](const testing::TestParamInfo<TDropCase>& info) {
        // Test names may hold only letters, digits and underscores, so "first of several" becomes
        // "first_of_several".
        AnsiString name = info.param.Name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(BoardTest, ADropBeforeAnyMotionIsIgnored) {
    Drop({PictureFile("a.bmp", clRed)});
    for (int n = 1; n <= 8; ++n)
        EXPECT_FALSE(Near(At(Inside(n).X, Inside(n).Y), clRed)) << n;
}

TEST_F(BoardTest, ADropGoesToTheLastRecordedCellWhereverItLands) {
    Move(Inside(6).X, Inside(6).Y);
    Host.MouseLeave();
    // (5, 5) lies in cell 1, yet the picture must land in cell 6, the last cell recorded before
    // the mouse left.
    Host.DropFiles(Window(), {PictureFile("a.bmp", clBlue)}, {5, 5});
    Host.ProcessMessages();
    EXPECT_EQ(At(Inside(6).X, Inside(6).Y), clBlue);
    EXPECT_EQ(At(Inside(1).X, Inside(1).Y), clWhite);
}

TEST_F(BoardTest, APictureOfAnySizeFillsTheWholeCellAndReplacesTheLastOne) {
    MainForm1->N8Click(nullptr); // no markers over the cell
    Move(Inside(8).X, Inside(8).Y);
    Drop({PictureFile("big.bmp", clRed, 300, 7)});
    Drop({PictureFile("one.bmp", clBlue, 1, 1)});
    const TPoint c = Corner(8);
    // Stepping by 7 reaches x = 119 (17 × 7) but stops y at 154, so the next check covers the
    // bottom-right pixel that the loop misses.
    for (int y = c.Y; y < c.Y + 160; y += 7)
        for (int x = c.X; x < c.X + 120; x += 7)
            ASSERT_EQ(At(x, y), clBlue) << x << "," << y;
    EXPECT_EQ(At(c.X + 119, c.Y + 159), clBlue);
    // c.X - 2 is 358, inside cell 7 (240 to 359); 359 would be the white seam, which a picture
    // does not leave in its own cell.
    EXPECT_EQ(At(c.X - 2, c.Y), PaleGreen); // cell 7, left of its white seam
}

TEST_F(BoardTest, AJpegDropLoadsAndTheSameFileLoadsAgain) {
    AnsiString path = PictureFile("photo.jpg", clLime, 40, 30);
    Move(Inside(1).X, Inside(1).Y);
    Drop({path});
    EXPECT_TRUE(Near(At(Inside(1).X, Inside(1).Y), clLime));
    // Emptying cell 1 between the drops means the second check passes only if the same path is
    // loaded again.
    MainForm1->Image1DblClick(nullptr);
    Drop({path});
    EXPECT_TRUE(Near(At(Inside(1).X, Inside(1).Y), clLime));
}

struct TBadFile {
    const char* Name;
    std::vector<std::uint8_t> Bytes; // empty: a folder of that name
    const char* Message;             // %s stands for the path
};

TEST_F(BoardTest, AFileThatCannotLoadShowsTheErrorAndKeepsTheCell) {
    const TBadFile cases[] = {
        {"folder.jpg", {}, "ファイル %s は開けません."},
        {"broken.bmp", {'B', 'M', 1, 2, 3}, "ビットマップイメージが不正です."},
        {"broken.jpg", {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'}, "JPEG エラー #"},
    };
    Move(Inside(2).X, Inside(2).Y);
    Drop({PictureFile("keep.bmp", clBlue)});
    for (const TBadFile& c : cases) {
        AnsiString path = Path(c.Name);
        // A folder carrying a picture's name passes the extension rule yet cannot be opened as a
        // file.
        if (c.Bytes.empty())
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        else
            WriteFile(c.Name, c.Bytes);
        Drop({path});
        std::vector<THeadlessLogEntry> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.Name;
        EXPECT_EQ(boxes[0].Caption, "ピコラム");
        EXPECT_EQ(boxes[0].Buttons, std::vector<AnsiString>{"OK"});
        AnsiString expected = c.Message;
        if (auto at = expected.find("%s"); at != AnsiString::npos)
            expected.replace(at, 2, path);
        // Only a prefix is compared, since the JPEG message goes on with an error number after the
        // '#'.
        EXPECT_EQ(boxes[0].Text.substr(0, expected.size()), expected) << c.Name;
        // The earlier blue picture must stay in place after every failed load.
        EXPECT_EQ(At(Inside(2).X, Inside(2).Y), clBlue) << c.Name;
    }
    // The program goes on: the next drop still loads.
    Drop({PictureFile("next.bmp", clRed)});
    EXPECT_EQ(At(Inside(2).X, Inside(2).Y), clRed);
}

// Files whose header passes and whose data does not, and files far larger than any picture.
TEST_F(BoardTest, ADamagedOrHostileFileFailsAtTheDropAndTheBoardStaysWhole) {
    TJpegFixture fixture;
    fixture.Width = 48;
    fixture.Height = 64;
    fixture.Pixel = [](int X, int Y) {
        return PhotoPixel(X, Y, 48, 64);
    };
    const TBytes baseline = MakeJpeg(fixture);
    fixture.Progressive = true;
    const TBytes progressive = MakeJpeg(fixture);
    TBytes badScan = progressive; // the second scan's last coefficient (Se) becomes 70
    std::size_t scan = MarkerOffset(badScan, 0xDA, 1);
    // Four bytes past the scan marker lies the component count, then two bytes per component, then
    // the first and last coefficient; with one component, Se sits at scan + 8. Setting it to 70
    // leaves the 64 coefficients behind.
    badScan[scan + 5 + 2 * badScan[scan + 4] + 1] = 70;
    TBytes noTable = baseline; // the first component's Huffman tables become table 3
    // Six bytes past the marker lies the first component's table selector; 0x33 picks DC and AC
    // table 3, which the file never defines.
    noTable[MarkerOffset(noTable, 0xDA) + 6] = 0x33;
    // Far more pixels than four bytes of run-length data could ever hold.
    TBytes bomb = RleBitmap(30000, 30000, {0, 0, 0, 1});
    // 6 << 30 is 6 GiB.
    const std::uint64_t huge = std::uint64_t{6} << 30; // sparse: costs no disk
    const AnsiString jpegError = "JPEG エラー #";
    struct TCase {
        const char* Name;
        TBytes Bytes;
        std::uint64_t Size; // beyond the bytes, sparse zeros
        AnsiString Message;
    };
    const TCase cases[] = {
        {"bad second scan.jpg", badScan, 0, jpegError + std::to_string(JERR_BAD_PROGRESSION)},
        {"undefined table.jpg", noTable, 0, jpegError + std::to_string(JERR_NO_HUFF_TABLE)},
        {"huge baseline.jpg", WithFrameSize(baseline, 65500, 65500), 0,
         jpegError + std::to_string(JWRN_HIT_MARKER)},
        {"huge progressive.jpg", WithFrameSize(progressive, 65500, 65500), 0,
         jpegError + std::to_string(JERR_NO_BACKING_STORE)},
        {"run-length bomb.bmp", bomb, 0, "ビットマップイメージが不正です"},
        {"zeros.jpg", {}, huge, jpegError + std::to_string(JERR_NO_SOI)},
        {"huge.jpg", {0xFF, 0xD8, 0xFF}, huge, jpegError + std::to_string(JERR_OUT_OF_MEMORY)},
        {"huge.bmp", {'B', 'M'}, huge, "ビットマップイメージが不正です"},
    };
    Move(Inside(2).X, Inside(2).Y);
    Drop({PictureFile("keep.bmp", clBlue)});
    // The whole board after the good drop is the reference that every failed case must leave
    // untouched.
    const std::vector<TColor> board = Board();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(c.Name, c.Bytes);
        if (c.Size > 0) {
            // Truncating past the written bytes extends the file with zeros up to Size, so
            // "zeros.jpg" is 6 GiB of nothing but zeros.
            ASSERT_EQ(truncate(Path(c.Name).c_str(), static_cast<off_t>(c.Size)), 0);
        }
        Drop({Path(c.Name)});
        std::vector<THeadlessLogEntry> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        // Unlike the prefix check above, the whole text must match, ending in a full stop.
        EXPECT_EQ(boxes[0].Text, c.Message + ".");
        // Repaints and marker changes neither fail nor leave anything unpainted.
        Key("Ctrl+F1");
        Key("Shift+F1");
        MainForm1->Repaint();
        Host.ProcessMessages();
        EXPECT_EQ(Board(), board);
        EXPECT_TRUE(Boxes().empty());
        // The next case is written under another name, so each large file is removed as soon as
        // its case ends.
        std::filesystem::remove(Path(c.Name));
    }
}

TEST_F(BoardTest, ARunLengthBitmapPaddedToItsStrideLoads) {
    // Five pixels a row, each row run-length coded up to its stride of eight, as some encoders
    // write it: a blue bottom row, a red top one.
    WriteFile("padded.bmp", RleBitmap(5, 2, {8, 0, 0, 0, 5, 1, 3, 0, 0, 0, 0, 1}));
    MainForm1->N8Click(nullptr);
    Move(Inside(7).X, Inside(7).Y);
    Drop({Path("padded.bmp")});
    EXPECT_TRUE(Boxes().empty());
    // Stretched to 160 pixels tall, each of the two source rows covers 80, so y + 20 shows the top
    // row and y + 140 the bottom one.
    EXPECT_EQ(At(Corner(7).X + 60, Corner(7).Y + 20), clRed);
    EXPECT_EQ(At(Corner(7).X + 60, Corner(7).Y + 140), clBlue);
}

TEST_F(BoardTest, ALongPathIsNotCut) {
    AnsiString dir = Folder;
    while (dir.size() < 400) {
        // Each pass adds 61 characters and a real folder, until the path has reached at least 400
        // characters.
        dir += "/" + AnsiString(60, 'd');
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    }
    // PictureFile joins its name onto Folder, so the name is taken relative to Folder.
    AnsiString name = dir.substr(Folder.size() + 1) + "/long.bmp";
    AnsiString path = PictureFile(name, clRed);
    Move(Inside(5).X, Inside(5).Y);
    Drop({path});
    EXPECT_EQ(At(Inside(5).X, Inside(5).Y), clRed);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(BoardTest, DoubleClickEmptiesItsCellAndDeleteEmptiesAll) {
    for (int n = 1; n <= 8; ++n) {
        Move(Inside(n).X, Inside(n).Y);
        Drop({PictureFile(Format("p%d.bmp", n), clRed)});
    }
    Host.DoubleClick(Window(), Inside(4).X, Inside(4).Y);
    Host.ProcessMessages();
    // The emptied cell shows its background again, while cell 3 keeps its picture.
    EXPECT_EQ(At(Inside(4).X, Inside(4).Y), PaleGreen);
    EXPECT_EQ(At(Inside(3).X, Inside(3).Y), clRed);
    Key("Delete");
    for (int n = 1; n <= 8; ++n)
        EXPECT_NE(At(Inside(n).X, Inside(n).Y), clRed) << n;
    EXPECT_TRUE(MainForm1->Label1->Visible());
    EXPECT_EQ(MainForm1->CurrentCell(), "左"); // the double-click's motion recorded cell 4
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(BoardTest, ARightClickAnywhereOpensTheMenuWithItsShortcuts) {
    // A point inside a picture cell, one on a marker and the board's bottom-right pixel must all
    // open the same menu.
    for (TPoint p : {Inside(1), Point(6, 6) /* a marker */, Point(479, 319)}) {
        Host.QueueMenuNone();
        Host.Click(Window(), p.X, p.Y, mbRight);
        Host.ProcessMessages();
        ASSERT_FALSE(Host.Log().empty());
        const THeadlessLogEntry& menu = Host.Log().back();
        ASSERT_EQ(menu.Kind, THeadlessLogEntry::Menu);
        // The window's client area starts at (20, 20), so (479, 319) opens the menu at (499, 339).
        EXPECT_EQ(menu.At, Point(20 + p.X, 20 + p.Y));
        std::vector<AnsiString> names, shortcuts;
        for (const THostMenuItem& item : menu.Items) {
            names.push_back(item.Name);
            shortcuts.push_back(item.ShortCutText);
        }
        EXPECT_EQ(names, (std::vector<AnsiString>{"Save1", "M1", "N1", "N2", "D1", "N3", "N4"}));
        EXPECT_EQ(shortcuts, (std::vector<AnsiString>{"Ctrl+S", "Ctrl+M", "", "", "Del", "", ""}));
        // Items[3] is N2, whose submenu holds the marker choices.
        const THostMenuItem& markers = menu.Items[3];
        std::vector<AnsiString> sub;
        for (const THostMenuItem& item : markers.Items)
            sub.push_back(item.Name + " " + item.ShortCutText + (item.Checked ? " checked" : ""));
        EXPECT_EQ(sub, (std::vector<AnsiString>{"N6 Shift+F1 checked", "N7 Shift+F2", "N10 Ctrl+F1",
                                                "N11 Ctrl+F2", "N9 ", "N8 Ins"}));
    }
}

} // namespace
