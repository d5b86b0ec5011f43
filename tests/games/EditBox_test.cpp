// The edit box end to end: the box takes the keyboard, the input script
// types into it, an expression copies its text into a global string every
// loop, a condition sees a number, and the text is saved in the documents
// folder as UTF-8.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "dwzwriter/EditBoxObject.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"
#include "graphics/PngFile.h"
#include "support/ChildProcess.h"

namespace games_EditBox_test {

namespace {

namespace fs = std::filesystem;
using namespace dwzw;

constexpr int kWidth = 160, kHeight = 120;
constexpr uint32_t kBackground = 0x402010;  // red 0x10, green 0x20, blue 0x40
// Where the box slides to while edited (centred across, its centre a
// quarter down), so that it stays where it was put.
constexpr int kBoxX = 30, kBoxY = 18, kBoxW = 100, kBoxH = 24;

Application editGame() {
    Application a;
    a.header.gaCxWin = kWidth;
    a.header.gaCyWin = kHeight;
    a.globalValues = {0, 0};
    a.globalStrings = {""};
    const int16_t type = addEditBoxExtension(a);
    // A bezel border (grey) on a white box, dark blue text.
    const int16_t box = addEditBoxObject(
        a, type, {.width = kBoxW, .height = kBoxH, .textColor = 0x800000, .backColor = 0xFFFFFF, .flags = 0x2000});
    Frame f{.width = kWidth, .height = kHeight, .background = kBackground};
    f.objects.push_back({.oi = box, .x = kBoxX, .y = kBoxY});
    Group g{.conditions = {always()},
            .actions = {editBoxAction(type, box, editbox::activate),
                        setGlobalString(1, editBoxExpression(type, box, editbox::text)),
                        setGlobalValue(1, editBoxExpression(type, box, editbox::textAsNumber)),
                        editBoxAction(type, box, editbox::saveText, {editBoxFileName("typed.txt")})}};
    Group number{.conditions = {editBoxCondition(type, box, editbox::textIsNumber)},
                 .actions = {setGlobalValue(2, {num(1)})}};
    EventProgram p;
    p.nConditions.fill(40);
    p.groups = {g, number};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// One box that takes the keyboard at once, the text typed into it shown.
Application focusedBoxGame(int16_t width, int16_t height, int32_t flags) {
    Application a;
    a.header.gaCxWin = kWidth;
    a.header.gaCyWin = kHeight;
    const int16_t type = addEditBoxExtension(a);
    const int16_t box = addEditBoxObject(
        a, type, {.width = width, .height = height, .textColor = 0x800000, .backColor = 0xFFFFFF, .flags = flags});
    Frame f{.width = kWidth, .height = kHeight, .background = kBackground};
    f.objects.push_back({.oi = box, .x = (kWidth - width) / 2, .y = kHeight / 4 - height / 2});
    EventProgram p;
    p.nConditions.fill(40);
    p.groups = {{.conditions = {always(), once()}, .actions = {editBoxAction(type, box, editbox::activate)}}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

struct Played {
    int status = -1;
    std::string command;
    std::vector<nlohmann::json> lines;
    std::vector<uint8_t> saved;
};

Played play(const std::string& input, int ticks) {
    Played r;
    fs::path dir = fs::temp_directory_path() / ("dwzedit-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "documents");
    fs::path game = dir / "game.dwz", trace = dir / "trace.jsonl", script = dir / "input.txt";
    if (!editGame().writeFile(game.string())) return r;
    std::ofstream(script) << input;
    r.command = std::string(DWZ_BINARY_DIR) + "/dwzrun '" + game.string() + "' --ticks " + std::to_string(ticks) +
                " --input '" + script.string() + "' --trace '" + trace.string() + "' --documents '" +
                (dir / "documents").string() + "' 2>'" + (dir / "stderr.txt").string() + "'";
    r.status = runCommand(r.command);
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) r.lines.push_back(nlohmann::json::parse(line));
    std::ifstream saved(dir / "documents" / "typed.txt", std::ios::binary);
    r.saved.assign(std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>());
    fs::remove_all(dir);
    return r;
}

TEST(EditBoxGame, TypedTextIsReadIntoAGlobalAndSavedAsUtf8) {
    Played r = play("2 text \"42 caf\"\n3 text \"\xC3\xA9\"\n", 3);
    ASSERT_EQ(r.status, 0) << r.command;
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0]["globalStrings"][0], "");
    EXPECT_EQ(r.lines[0]["globals"][1], 0) << "an empty box is not a number";
    EXPECT_EQ(r.lines[1]["globalStrings"][0], "42 caf");
    EXPECT_EQ(r.lines[1]["globals"][0], 42) << "read as a number";
    EXPECT_EQ(r.lines[1]["globals"][1], 1);
    EXPECT_EQ(r.lines[2]["globalStrings"][0], "42 caf\xC3\xA9");
    EXPECT_EQ(r.saved, (std::vector<uint8_t>{'4', '2', ' ', 'c', 'a', 'f', 0xC3, 0xA9}));
}

// The box over the game: white inside a grey bezel, the typed text in dark
// blue, the game's background around it.
const GameCase kCases[] = {
    {.name = "EditBoxWithTypedText",
     .game = editGame,
     .ticks = 3,
     .input = "2 text \"42 caf\"\n",
     .expect = {{3, "globalStrings[0]", "42 caf"}},
     .pictureTolerance = 2},
    // A line longer than its field shows its end, where the caret is.
    {.name = "EditBoxLongLineShowsTheCaretsEnd",
     .game = [] { return focusedBoxGame(60, 20, 0x80); },
     .ticks = 3,
     .input = "2 text \"abcdefghijklmnopqrstuvwxyz\"\n",
     .pictureTolerance = 2},
    // A scrolling text view with more lines than it holds scrolls to the
    // caret's; its grey border has rounded corners.
    {.name = "EditBoxTextViewScrollsToTheCaretsLine",
     .game = [] { return focusedBoxGame(80, 36, 0x20 | 0x4 | 0x80 | 0x2000); },
     .ticks = 3,
     .input = "2 text \"one\\ntwo\\nthree\\nfour\\nfive\"\n",
     .pictureTolerance = 2},
    // Without scrolling it keeps showing its first lines.
    {.name = "EditBoxTextViewWithoutScrollingKeepsItsTop",
     .game = [] { return focusedBoxGame(80, 36, 0x20 | 0x80); },
     .ticks = 3,
     .input = "2 text \"one\\ntwo\\nthree\\nfour\\nfive\"\n",
     .pictureTolerance = 2},
};

INSTANTIATE_TEST_SUITE_P(EditBoxGame, GameCases, testing::ValuesIn(kCases), caseName);

// The kept picture is what the box must look like: the game's background
// around it, a grey bezel, an opaque white inside, dark blue text on the left
// and a caret after it, nothing typed on the right.
TEST(EditBoxGame, KeptPictureShowsTheBoxAndItsText) {
    auto png = readPngFile(DWZ_SOURCE_DIR "/tests/games/pictures/EditBoxWithTypedText.png");
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, kWidth);
    auto at = [&](int x, int y) {
        size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
        return std::vector<int>{png->rgba[i], png->rgba[i + 1], png->rgba[i + 2], png->rgba[i + 3]};
    };
    EXPECT_EQ(at(5, 5), (std::vector<int>{0x10, 0x20, 0x40, 255})) << "the background";
    EXPECT_EQ(at(kBoxX + kBoxW + 2, kBoxY + 5), (std::vector<int>{0x10, 0x20, 0x40, 255})) << "right of the box";
    EXPECT_EQ(at(kBoxX, kBoxY + 5), (std::vector<int>{0x80, 0x80, 0x80, 255})) << "the bezel";
    EXPECT_EQ(at(kBoxX + kBoxW - 1, kBoxY + kBoxH - 1), (std::vector<int>{0x80, 0x80, 0x80, 255}));
    EXPECT_EQ(at(kBoxX + kBoxW - 10, kBoxY + kBoxH / 2), (std::vector<int>{255, 255, 255, 255})) << "inside, no text";
    // The text's darkest pixel among its first 40 columns is the text colour
    // (blue 0x80), opaque.
    std::vector<int> darkest{255, 255, 255, 255};
    for (int y = kBoxY + 2; y < kBoxY + kBoxH - 2; y++)
        for (int x = kBoxX + 2; x < kBoxX + 40; x++)
            if (at(x, y)[0] + at(x, y)[1] < darkest[0] + darkest[1]) darkest = at(x, y);
    EXPECT_EQ(darkest, (std::vector<int>{0, 0, 0x80, 255}));
}

// The long line's caret is the last column inside the field's border and
// inset (a box 60 wide at x 50, 2 pixels of inset), drawn down the middle.
TEST(EditBoxGame, KeptLongLinePictureHasItsCaretAtTheFieldsRightEdge) {
    auto png = readPngFile(DWZ_SOURCE_DIR "/tests/games/pictures/EditBoxLongLineShowsTheCaretsEnd.png");
    ASSERT_TRUE(png);
    auto at = [&](int x, int y) {
        size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
        return std::vector<int>{png->rgba[i], png->rgba[i + 1], png->rgba[i + 2], png->rgba[i + 3]};
    };
    const int boxX = 50, boxY = 20;
    EXPECT_EQ(at(boxX + 57, boxY + 10), (std::vector<int>{0, 0, 0x80, 255})) << "the caret";
    EXPECT_EQ(at(boxX + 58, boxY + 10), (std::vector<int>{255, 255, 255, 255})) << "the inset after it";
    EXPECT_EQ(at(boxX + 59, boxY + 10), (std::vector<int>{0, 0, 0, 255})) << "the line border";
}

// The text view's corners are cut round: the game shows through the corner
// pixel, the arc and the straight edges are grey.
TEST(EditBoxGame, KeptTextViewPictureHasRoundedCorners) {
    auto png = readPngFile(DWZ_SOURCE_DIR "/tests/games/pictures/EditBoxTextViewScrollsToTheCaretsLine.png");
    ASSERT_TRUE(png);
    auto at = [&](int x, int y) {
        size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
        return std::vector<int>{png->rgba[i], png->rgba[i + 1], png->rgba[i + 2], png->rgba[i + 3]};
    };
    const int boxX = 40, boxY = 12, boxW = 80, boxH = 36;
    const std::vector<int> background{0x10, 0x20, 0x40, 255}, grey{0x80, 0x80, 0x80, 255};
    for (auto [x, y] :
         {std::pair{boxX, boxY}, {boxX + boxW - 1, boxY}, {boxX, boxY + boxH - 1}, {boxX + boxW - 1, boxY + boxH - 1}})
        EXPECT_EQ(at(x, y), background) << "corner " << x << "," << y;
    EXPECT_EQ(at(boxX + boxW / 2, boxY), grey) << "the top edge";
    EXPECT_EQ(at(boxX, boxY + boxH / 2), grey) << "the left edge";
    // On a radius of 5 the arc passes through (1, 2) from the corner.
    EXPECT_EQ(at(boxX + 1, boxY + 2), grey);
}

}  // namespace

}  // namespace games_EditBox_test
