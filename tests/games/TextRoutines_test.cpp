// Texts shown by the events: displayed at a place (the text already standing
// there shows the new paragraph instead of a second one), flashing, stepped
// through their paragraphs, recoloured, given a string, destroyed, and read
// back through their expressions; a question asked beside an object.
#include "dwzwriter/Events.h"
#include "dwzwriter/Objects.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_TextRoutines_test {

namespace {

using namespace dwzw;

Event loopIs(int value) { return globalValueIs(1, cmp::equal, {num(value)}); }
Event setGlobal(int n, std::vector<Token> value) { return setGlobalValue(n, std::move(value)); }

// Global 1 counts the loops. Loop 1 displays paragraph 1 at (10, 10), loop 2
// paragraph 2 at the same place, loop 3 paragraph 0 flashing at (50, 50);
// loop 4 shows the next paragraph on every text. Global 2 holds the first
// text's paragraph number (from 1), global 3 its paragraph count, global 4
// the third paragraph's text read as a number ("12" + "3"); global 5 counts
// the loops in which a text is hidden.
Application displayedTexts() {
    Application a;
    a.header.frameRate = 50;
    a.globalValues = {0, 0, 0, 0, 0};
    ObjectInfo info = objectInfo(Text{.name = "Msg", .text = "zero", .oeFlags = oe::sprite | oe::notCreatedAtStart});
    info.common->texts->texts = {{0, 0, 0, "zero"}, {0, 0, 0, "one"}, {0, 0, 0, "123"}};
    int16_t msg = a.add(info);
    EventProgram p;
    p.nConditions.fill(40);
    auto place = [](int16_t x, int16_t y) { return positionParam(-1, 0, x, y); };
    auto paragraph = [](int16_t n) { return shortParam(31, n); };
    p.groups.push_back({.conditions = {always()}, .actions = {addToGlobalValue(1, {num(1)})}});
    p.groups.push_back(
        {.conditions = {loopIs(1)}, .actions = {action(act::displayText, msg, {place(10, 10), paragraph(1)})}});
    p.groups.push_back(
        {.conditions = {loopIs(2)}, .actions = {action(act::displayText, msg, {place(10, 10), paragraph(2)})}});
    p.groups.push_back(
        {.conditions = {loopIs(3)},
         .actions = {action(act::displayFlashingText, msg, {place(50, 50), paragraph(0), timeParam(100)})}});
    p.groups.push_back({.conditions = {loopIs(4)}, .actions = {action(act::nextParagraph, msg)}});
    p.groups.push_back({.conditions = {always()},
                        .actions = {setGlobal(2, {objectValue(expr::paragraphNumber, msg)}),
                                    setGlobal(3, {objectValue(expr::paragraphCount, msg)}),
                                    setGlobal(4, {objectValue(expr::textAsNumber, msg)})}});
    p.groups.push_back({.conditions = {polledCondition(ofKind(cnd::isInvisible, kind::text), msg)},
                        .actions = {addToGlobalValue(5, {num(1)})}});
    Frame f{.width = 320, .height = 240};
    f.objects = {{.oi = msg, .x = 0, .y = 0}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// The frame's text "Msg" at (10, 10) has the paragraphs "zero", "one" and
// "123". Global 1 counts the loops; each loop does what the table below says
// and then copies the text's paragraph number (from 1) into global 2, its
// colour into global 3, its text into global string 1 and its paragraph 5
// (beyond the last) into global string 2. Global 4 counts the loops in which
// a text is hidden.
Application steppedText() {
    Application a;
    a.globalValues = {0, 0, 0, 0};
    a.globalStrings = {"", ""};
    ObjectInfo info = objectInfo(Text{.name = "Msg", .text = "zero"});
    info.common->texts->texts = {{0, 0, 0, "zero"}, {0, 0, 0, "one"}, {0, 0, 0, "123"}};
    const int16_t msg = a.add(info);
    auto text = [msg](RoutineCode c, std::vector<Param> params = {}) { return action(c, msg, std::move(params)); };
    auto inLoop = [](int n, std::vector<Event> actions) {
        return Group{.conditions = {globalValueIs(1, cmp::equal, {num(n)})}, .actions = std::move(actions)};
    };
    EventProgram p;
    p.nConditions.fill(40);
    p.groups = {
        {.conditions = {always()}, .actions = {addToGlobalValue(1, {num(1)})}},
        inLoop(1, {text(act::showParagraph, {shortParam(31, 2)}), text(act::setTextColour, {intParam(24, 0x123456)})}),
        inLoop(2, {text(act::previousParagraph)}),
        inLoop(3, {text(act::previousParagraph)}),
        inLoop(4, {text(act::previousParagraph)}),
        inLoop(5, {text(act::showParagraph, {expression({num(2)})}),
                   text(act::setTextColour, {expression({num(0x00FF00)})})}),
        inLoop(6, {text(act::keepTextString)}),
        inLoop(7, {text(act::setTextString, {expression({str("hello")})})}),
        inLoop(8, {text(act::previousParagraph)}),
        inLoop(9, {text(act::destroyText)}),
        inLoop(10, {text(act::displayText, {positionParam(-1, 0, 10, 10), shortParam(31, 1)})}),
        inLoop(11, {text(act::displayText, {positionParam(-1, 0, 60, 60), shortParam(31, 2)})}),
        inLoop(12, {text(act::destroyText)}),
        {.conditions = {always()},
         .actions = {setGlobalValue(2, {objectValue(expr::paragraphNumber, msg)}),
                     setGlobalValue(3, {objectValue(ofKind(expr::textColour, kind::text), msg)}),
                     setGlobalString(1, {objectValue(expr::shownText, msg)}),
                     setGlobalString(2, {objectValue(expr::paragraphText, msg), num(5), close()})}},
        {.conditions = {polledCondition(ofKind(cnd::isInvisible, kind::text), msg)},
         .actions = {addToGlobalValue(4, {num(1)})}}};
    Frame f{.width = 320, .height = 240};
    f.objects = {{.oi = msg, .x = 10, .y = 10}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

GameCase steppedTextCase() {
    GameCase c{.name = "TextSteppedThroughItsParagraphs", .game = steppedText, .ticks = 12};
    struct Row {
        int paragraph;
        const char* text;
        int hiddenLoops;
    } rows[] = {
        {3, "123", 0},    // paragraph 2 (from 0) by number
        {2, "one", 0},    // previous
        {1, "zero", 0},   // previous
        {1, "zero", 0},   // previous stops at the first
        {2, "one", 0},    // paragraph 2 (from 1) by expression
        {0, "one", 0},    // the text keeps its string, no paragraph
        {0, "hello", 0},  // a string of its own
        {1, "zero", 0},   // previous from the string: the first paragraph
        {1, "zero", 1},   // destroyed: the frame's text is only hidden
        {2, "one", 1},    // displayed again where it stands
        {3, "123", 1},    // a second text elsewhere, read before the first
        {0, nullptr, 2},  // both destroyed: the frame's is hidden again
    };
    for (int t = 0; t < 12; t++) {
        c.expect.push_back({t + 1, "globals[3]", rows[t].hiddenLoops});
        if (rows[t].text == nullptr) continue;
        c.expect.push_back({t + 1, "globals[1]", rows[t].paragraph});
        c.expect.push_back({t + 1, "globalStrings[0]", rows[t].text});
        c.expect.push_back({t + 1, "globalStrings[1]", "123"});
    }
    // Colours: the colour parameter, then an expression.
    c.expect.push_back({4, "globals[2]", 0x123456});
    c.expect.push_back({5, "globals[2]", 0x00FF00});
    c.expect.push_back({11, "objects.size", 2});
    c.expect.push_back({12, "objects.size", 1});
    c.expect.push_back({12, "objects[0].x", 10});
    return c;
}

// A question asked beside the anchor, between the seed's setting and a
// random number from 0 to 999 kept in global 1. The place relative to the
// anchor gives the question no direction, so no random number is drawn for
// it: from seed 1 the generator gives 1 x 31415 + 1 = 31416, and
// 31416 x 1000 / 65536 = 479.
Application questionBesideAnAnchor() {
    Application a;
    a.globalValues = {0};
    const int16_t grey = a.addImage(solidImage(10, 10, 0x808080FF));
    const int16_t anchor = a.add(Active{.name = "Anchor", .images = {grey}});
    const int16_t quiz =
        a.add(Question{.name = "Quiz", .paragraphs = {"Which?", "This", "That"}, .oeFlags = oe::notCreatedAtStart});
    EventProgram p;
    p.nConditions.fill(40);
    p.groups = {{.conditions = {once()},
                 .actions = {action(act::setRandomSeed, 0, {expression({num(1)})}),
                             action(act::askQuestion, quiz, {createParam(quiz, anchor, kind::active, 5, 7)}),
                             setGlobalValue(1, functionCall(expr::random, {{num(1000)}}))}}};
    Frame f{.width = 320, .height = 240};
    f.objects = {{.oi = anchor, .x = 100, .y = 80}, {.oi = quiz, .x = 0, .y = 0}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

const GameCase kCases[] = {
    {.name = "TextsDisplayedAtAPlace",
     .game = displayedTexts,
     .ticks = 15,
     .expect = {{1, "objects.size", 1},
                {1, "objects[0].type", 3},
                {1, "objects[0].x", 10},
                {1, "objects[0].y", 10},
                {1, "globals[1]", 2},
                {1, "globals[2]", 3},
                {1, "globals[3]", 0},
                // The same place: the text there shows paragraph 2.
                {2, "objects.size", 1},
                {2, "globals[1]", 3},
                {2, "globals[3]", 123},
                {3, "objects.size", 2},
                {3, "objects[1].x", 50},
                {5, "objects.size", 2},
                // Flashing every 100 ms at 20 ms a loop from loop 3: hidden
                // from loop 9 (100 ms later the count is below 0) to loop 14,
                // shown again in loop 15.
                {8, "globals[4]", 0},
                {9, "globals[4]", 1},
                {14, "globals[4]", 6},
                {15, "globals[4]", 6}}},
    steppedTextCase(),
    {.name = "QuestionAskedBesideAnObjectDrawsNoRandomNumber",
     .game = questionBesideAnAnchor,
     .ticks = 1,
     .expect = {{1, "objects.size", 2},
                {1, "objects[1].type", 4},
                {1, "objects[1].x", 105},
                {1, "objects[1].y", 87},
                {1, "globals[0]", 479}}},
};

INSTANTIATE_TEST_SUITE_P(TextRoutines, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_TextRoutines_test
