// Text objects drawn with a real font, and questions answered through the
// runner's input script, their answers seen through events that set globals.
#include "dwzwriter/Events.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_Texts_test {

namespace {

// Used for both the window and the frame of the first game, so the two stay the same size and the
// objects' places below are chosen to fit them.
constexpr int kWidth = 200, kHeight = 120;

dwzw::Application textsGame() {
    using namespace dwzw;
    Application a;
    a.unicode = true;
    a.header.gaCxWin = kWidth;
    a.header.gaCyWin = kHeight;
    FontRecord font;
    // As in the Windows LOGFONT structure, a negative height asks for the height of the characters
    // themselves, 20, rather than of the whole line cell.
    font.lfHeight = -20;
    font.faceName = "DejaVu Sans";
    // The font has to be added first, because the three texts refer to it by this handle.
    int16_t fontHandle = a.addFont(font);
    // Colours in the data file's layout: red in the low byte.
    int16_t left = a.add(Text{
        .name = "Left", .text = "Hello, world", .font = fontHandle, .color = 0x0000C0, .width = 180, .height = 30});
    // The string is UTF-8 in reading order, so one line mixes right-to-left and left-to-right
    // letters. The space before "caf" also ends the hex escape: c, a and f are hex digits and
    // would otherwise be read as part of it. The colour 0x804000 is blue 128, green 64 and no red.
    int16_t centred = a.add(Text{.name = "Centred",
                                 .text = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D caf\xC3\xA9",  // Hebrew, then Latin
                                 .font = fontHandle,
                                 .color = 0x804000,
                                 .flags = 0x1,
                                 .width = 180,
                                 .height = 30});
    int16_t wrapped = a.add(Text{.name = "Wrapped",
                                 .text = "Words wrap in a box",
                                 .font = fontHandle,
                                 .color = 0x000000,
                                 .flags = 0x2,
                                 .width = 120,
                                 .height = 60});
    Frame f{.width = kWidth, .height = kHeight, .background = 0xE0F0FF};
    // The widest boxes end at x = 10 + 180 = 190 and the lowest at y = 58 + 60 = 118, inside the
    // 200 by 120 frame.
    f.objects = {{.oi = left, .x = 10, .y = 4}, {.oi = centred, .x = 10, .y = 30}, {.oi = wrapped, .x = 70, .y = 58}};
    a.frames.push_back(f);
    return a;
}

// A text object whose font, DejaVu Sans, has no ideographs: they are drawn
// with the face fontconfig proposes for them, not as empty boxes.
dwzw::Application ideographsGame() {
    using namespace dwzw;
    Application a;
    a.unicode = true;
    a.header.gaCxWin = 120;
    a.header.gaCyWin = 40;
    FontRecord font;
    font.lfHeight = -20;
    font.faceName = "DejaVu Sans";
    int16_t fontHandle = a.addFont(font);
    int16_t text = a.add(Text{.name = "Mixed",
                              .text = "Hi \xE6\x97\xA5\xE6\x9C\xAC",  // "Hi " and two ideographs
                              .font = fontHandle,
                              .color = 0x000000,
                              .width = 110,
                              .height = 30});
    Frame f{.width = 120, .height = 40, .background = 0xFFFFFF};
    // The box ends at 5 + 110 = 115 and 5 + 30 = 35, within the 120 by 40 window.
    f.objects = {{.oi = text, .x = 5, .y = 5}};
    a.frames.push_back(f);
    return a;
}

// Answer 2 of "Which?" is right. Events: answer 2 sets global 1 to 22;
// a right answer sets global 2 to 1, a wrong one to 2.
dwzw::Application questionGame(std::vector<std::string> paragraphs, std::vector<int> correct) {
    using namespace dwzw;
    Application a;
    a.header.gaCxWin = 240;
    a.header.gaCyWin = 180;
    // The events number globals from 1 and the expectations index them from 0: global 1 is read as
    // globals[0], global 2 as globals[1].
    a.globalValues = {0, 0};
    // The first paragraph is the question and the rest are its answers, numbered from 1, so a
    // correct list of {2} means the third paragraph.
    int16_t q = a.add(Question{.name = "Quiz", .paragraphs = std::move(paragraphs), .correct = std::move(correct)});
    EventProgram p;
    p.nConditions.fill(40);
    auto setGlobal = [](int number, int value) { return setGlobalValue(number, {num(value)}); };
    // This tests which answer was chosen, independently of whether it is right; 22 can't be
    // confused with the 1 or 2 that the next groups store.
    p.groups.push_back(
        {.conditions = {condition(cnd::questionAnswered, q, {expression({num(2)})})}, .actions = {setGlobal(1, 22)}});
    p.groups.push_back({.conditions = {condition(cnd::answeredCorrectly, q)}, .actions = {setGlobal(2, 1)}});
    p.groups.push_back({.conditions = {condition(cnd::answeredWrongly, q)}, .actions = {setGlobal(2, 2)}});
    Frame f{.width = 240, .height = 180, .background = 0x808080};
    f.objects = {{.oi = q, .x = 0, .y = 0}};
    // The chunk is built from the groups as they stand, so it comes after the last group and
    // before the frame is added.
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// A case's game function is called without arguments, so these wrappers fix the paragraphs and the
// right answers.
dwzw::Application quiz() { return questionGame({"Which?", "This one", "That one"}, {2}); }
dwzw::Application quizWithoutAnswers() { return questionGame({"Nothing to choose"}, {}); }

// An input line starts with its tick: "3 answer 2" leaves the globals at 0 on tick 2, and on tick
// 3 both sets them and removes the question. A question without answers is dismissed with answer 0
// and counts as wrong, giving globals[1] = 2.
const GameCase kCases[] = {
    {.name = "TextObjectsDrawnWithAFont",
     .game = textsGame,
     .ticks = 2,
     .expect = {{2, "objects.size", 3}, {2, "objects[0].type", 3}},
     .pictureTolerance = 8},
    {.name = "TextObjectShowsCharactersItsFontLacks",
     .game = ideographsGame,
     .ticks = 2,
     .expect = {{2, "objects.size", 1}},
     .pictureTolerance = 8},
    {.name = "QuestionWaitsForItsAnswer",
     .game = quiz,
     .ticks = 5,
     .expect = {{5, "objects.size", 1}, {5, "objects[0].type", 4}, {5, "globals[0]", 0}, {5, "globals[1]", 0}},
     .pictureTolerance = 8},
    {.name = "QuestionAnsweredRight",
     .game = quiz,
     .ticks = 5,
     .input = "3 answer 2",
     .expect = {{2, "globals[0]", 0}, {3, "globals[0]", 22}, {3, "globals[1]", 1}, {3, "objects.size", 0}}},
    {.name = "QuestionAnsweredWrong",
     .game = quiz,
     .ticks = 5,
     .input = "3 answer 1",
     .expect = {{2, "globals[1]", 0}, {3, "globals[0]", 0}, {3, "globals[1]", 2}, {3, "objects.size", 0}}},
    {.name = "QuestionWithoutAnswersIsDismissed",
     .game = quizWithoutAnswers,
     .ticks = 4,
     .input = "2 answer 0",
     .expect = {{1, "objects.size", 1}, {2, "globals[1]", 2}, {2, "objects.size", 0}}},
};

// GoogleTest needs the names from caseName to be unique, made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_Texts_test
