// The input alert asked for by the runner's script, typed into and answered
// from the script: its text is copied to a global string and traced, its
// password only ever seen masked.
#include "games/GameCase.h"

namespace games_ModalInput_test {

namespace {

dwzw::Application inputGame() {
    dwzw::Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    a.globalStrings = {"before", "other"};
    dwzw::Frame f{.width = 320, .height = 240, .background = 0x808080};
    a.frames.push_back(f);
    return a;
}

// No line of the trace holds the word.
std::function<std::string(const std::vector<nlohmann::json>&)> never(const std::string& word) {
    return [word](const std::vector<nlohmann::json>& lines) {
        for (const auto& l : lines)
            if (l.dump().find(word) != std::string::npos) return "tick " + l["tick"].dump() + " shows " + word;
        return std::string();
    };
}

const GameCase kCases[] = {
    {.name = "TextAnswerCopiedToAGlobalString",
     .game = inputGame,
     .ticks = 4,
     .input = "1 modal-input 0 0\n2 text \"Ada Lovelace\"\n3 answer 1",
     .expect = {{2, "globalStrings[0]", "before"},
                {2, "modalInput", nullptr},
                {3, "globalStrings[0]", "Ada Lovelace"},
                {3, "globalStrings[1]", "other"},
                {3, "modalInput.button", 1},
                {3, "modalInput.text", "Ada Lovelace"}}},
    {.name = "NumberAlertTypesDigitsOnly",
     .game = inputGame,
     .ticks = 3,
     .input = "1 modal-input 1 1\n2 text \"12ab-3\"\n3 answer 1",
     .expect = {{3, "globalStrings[0]", "before"}, {3, "globalStrings[1]", "123"}}},
    {.name = "NameAndPasswordKeepThePasswordMasked",
     .game = inputGame,
     .ticks = 4,
     // The tab moves to the password; a deleted letter is retyped.
     .input = "1 modal-input 2 0\n2 text \"ada\\tsecrex\\bt\"\n3 answer 1",
     .expect = {{3, "globalStrings[0]", "ada"}, {3, "modalInput.text", "ada"}, {3, "modalInput.password", "********"}},
     .traceCheck = never("secre")},
    {.name = "CancelledAlertLeavesTheGlobalString",
     .game = inputGame,
     .ticks = 3,
     .input = "1 modal-input 0 0\n2 text \"typed\"\n2 answer 0",
     .expect = {{2, "globalStrings[0]", "before"}, {2, "modalInput.button", 0}, {2, "modalInput.text", "typed"}}},
    {.name = "ReturnPressesOk",
     .game = inputGame,
     .ticks = 3,
     .input = "1 modal-input 0 0\n2 text \"fast\\n\"",
     .expect = {{2, "globalStrings[0]", "fast"}, {2, "modalInput.button", 1}}},
    {.name = "EscapeCancels",
     .game = inputGame,
     .ticks = 3,
     .input = "1 modal-input 0 0\n2 text \"slow\\e\"",
     .expect = {{2, "globalStrings[0]", "before"}, {2, "modalInput.button", 0}}},
    // The login alert over the game: the name in clear, the password as
    // bullets, the password field focused.
    {.name = "LoginAlertOverTheGame",
     .game = inputGame,
     .ticks = 2,
     .input = "1 modal-input 2 0\n2 text \"ada\\tsecret\"",
     .expect = {{2, "modalInput", nullptr}},
     .pictureTolerance = 8},
};

INSTANTIATE_TEST_SUITE_P(ModalInput, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_ModalInput_test
