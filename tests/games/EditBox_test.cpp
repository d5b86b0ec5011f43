// The edit box end to end: the box takes the keyboard, the input script
// types into it, an expression copies its text into a global string every
// loop, a condition sees a number, and the text is saved in the documents
// folder as UTF-8.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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
                        editBoxAction(type, box, editbox::saveText, {editBoxFileName("typed.txt", a.unicode)})}};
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

// A game of 16-bit strings whose box, at the start, gets a text, saves it
// under two names (one beyond Latin-1) and loads another file; its text is
// read into a global string every loop.
Application sixteenBitGame() {
    Application a;
    a.unicode = true;
    a.header.gaCxWin = kWidth;
    a.header.gaCyWin = kHeight;
    a.globalStrings = {""};
    const int16_t type = addEditBoxExtension(a);
    const int16_t box = addEditBoxObject(a, type, {});
    Frame f{.width = kWidth, .height = kHeight, .background = kBackground};
    f.objects.push_back({.oi = box, .x = 10, .y = 10});
    EventProgram p;
    p.nConditions.fill(40);
    p.groups = {
        {.conditions = {always(), once()},
         .actions = {editBoxAction(type, box, editbox::setText, {expression({str("saved \xCE\xA9")})}),
                     editBoxAction(type, box, editbox::saveText, {editBoxFileName("note.txt", true)}),
                     editBoxAction(type, box, editbox::saveText, {editBoxFileName("\xCE\xA9.txt", true)}),
                     editBoxAction(type, box, editbox::loadText, {editBoxFileName("given.txt", true)})}},
        {.conditions = {always()}, .actions = {setGlobalString(1, editBoxExpression(type, box, editbox::text))}}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// A text view that has the keyboard in front of a field: clicks on it are
// its own, wherever the field lies behind. Its text and the field's are read
// into global strings 1 and 2 every loop.
Application overlappingBoxesGame() {
    Application a;
    a.header.gaCxWin = kWidth;
    a.header.gaCyWin = kHeight;
    a.globalStrings = {"", ""};
    const int16_t type = addEditBoxExtension(a);
    const int16_t field = addEditBoxObject(a, type, {.width = 100, .height = 24});
    const int16_t view = addEditBoxObject(a, type, {.width = 100, .height = 60, .flags = 0x20});
    Frame f{.width = kWidth, .height = kHeight, .background = kBackground};
    // The view where it slides to while edited: centred across, its centre a
    // quarter down.
    f.objects = {{.oi = field, .x = 10, .y = 10}, {.oi = view, .x = 30, .y = 0}};
    EventProgram p;
    p.nConditions.fill(40);
    p.groups = {{.conditions = {always(), once()},
                 .actions = {editBoxAction(type, view, editbox::setText, {expression({str("ab\ncd")})}),
                             editBoxAction(type, view, editbox::activate)}},
                {.conditions = {always()},
                 .actions = {setGlobalString(1, editBoxExpression(type, view, editbox::text)),
                             setGlobalString(2, editBoxExpression(type, field, editbox::text))}}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

struct Played {
    int status = -1;
    std::string command;
    std::vector<nlohmann::json> lines;
    // The documents folder afterwards: each file's name and bytes.
    std::map<std::string, std::vector<uint8_t>> documents;
};

// Plays the game with the files given in its documents folder.
Played play(const Application& game, const std::string& input, int ticks,
            const std::map<std::string, std::string>& given = {}) {
    Played r;
    fs::path dir = fs::temp_directory_path() / ("dwzedit-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "documents");
    for (const auto& [name, text] : given) std::ofstream(dir / "documents" / name, std::ios::binary) << text;
    fs::path file = dir / "game.dwz", trace = dir / "trace.jsonl", script = dir / "input.txt";
    if (!game.writeFile(file.string())) return r;
    std::ofstream(script) << input;
    r.command = std::string(DWZ_BINARY_DIR) + "/dwzrun '" + file.string() + "' --ticks " + std::to_string(ticks) +
                " --input '" + script.string() + "' --trace '" + trace.string() + "' --documents '" +
                (dir / "documents").string() + "' 2>'" + (dir / "stderr.txt").string() + "'";
    r.status = runCommand(r.command);
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) r.lines.push_back(nlohmann::json::parse(line));
    for (const fs::directory_entry& e : fs::directory_iterator(dir / "documents")) {
        std::ifstream saved(e.path(), std::ios::binary);
        r.documents[e.path().filename().string()].assign(std::istreambuf_iterator<char>(saved),
                                                         std::istreambuf_iterator<char>());
    }
    fs::remove_all(dir);
    return r;
}

TEST(EditBoxGame, TypedTextIsReadIntoAGlobalAndSavedAsUtf8) {
    Played r = play(editGame(), "2 text \"42 caf\"\n3 text \"\xC3\xA9\"\n", 3);
    ASSERT_EQ(r.status, 0) << r.command;
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0]["globalStrings"][0], "");
    EXPECT_EQ(r.lines[0]["globals"][1], 0) << "an empty box is not a number";
    EXPECT_EQ(r.lines[1]["globalStrings"][0], "42 caf");
    EXPECT_EQ(r.lines[1]["globals"][0], 42) << "read as a number";
    EXPECT_EQ(r.lines[1]["globals"][1], 1);
    EXPECT_EQ(r.lines[2]["globalStrings"][0], "42 caf\xC3\xA9");
    EXPECT_EQ(r.documents["typed.txt"], (std::vector<uint8_t>{'4', '2', ' ', 'c', 'a', 'f', 0xC3, 0xA9}));
}

// A click in the box that has the keyboard puts the caret there, a drag
// selects what typing then replaces. The box's text starts 2 pixels in: a
// click 1 pixel further is before its first character.
TEST(EditBoxGame, AClickPlacesTheCaretAndADragSelects) {
    const int y = kBoxY + kBoxH / 2, start = kBoxX + 3, end = kBoxX + kBoxW - 3;
    const std::string at = " " + std::to_string(y) + "\n";
    Played r = play(editGame(),
                    "2 text \"42 caf\"\n"
                    "4 touch-began 0 " +
                        std::to_string(start) + at + "4 touch-ended 0 " + std::to_string(start) + at +
                        "5 text \"#\"\n"
                        "6 touch-began 0 " +
                        std::to_string(start) + at + "7 touch-moved 0 " + std::to_string(kBoxX + 40) + at +
                        "8 touch-ended 0 " + std::to_string(end) + at + "9 text \"x\"\n",
                    9);
    ASSERT_EQ(r.status, 0) << r.command;
    ASSERT_EQ(r.lines.size(), 9u);
    EXPECT_EQ(r.lines[4]["globalStrings"][0], "#42 caf");
    EXPECT_EQ(r.lines[8]["globalStrings"][0], "x");
}

// The click lands on the view's second line and on the field behind it:
// the view keeps the keyboard and its caret goes to that line's start.
TEST(EditBoxGame, AClickOnABoxInFrontOfAnotherIsTheFrontOnes) {
    Played r = play(overlappingBoxesGame(),
                    "3 touch-began 0 33 22\n3 touch-ended 0 33 22\n"
                    "4 text \"#\"\n",
                    4);
    ASSERT_EQ(r.status, 0) << r.command;
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[3]["globalStrings"][0], "ab\n#cd");
    EXPECT_EQ(r.lines[3]["globalStrings"][1], "") << "the field behind took nothing";
}

// A 16-bit game's file names reach the documents folder as it gives them.
TEST(EditBoxGame, ASixteenBitGameSavesAndLoadsByItsNames) {
    Played r = play(sixteenBitGame(), "", 2, {{"given.txt", "from the disk"}});
    ASSERT_EQ(r.status, 0) << r.command;
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[1]["globalStrings"][0], "from the disk") << "loaded by its name";
    const std::vector<uint8_t> saved{'s', 'a', 'v', 'e', 'd', ' ', 0xCE, 0xA9};
    EXPECT_EQ(r.documents.size(), 3u);
    EXPECT_EQ(r.documents["note.txt"], saved);
    EXPECT_EQ(r.documents["\xCE\xA9.txt"], saved) << "a name beyond 8 bits";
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
