// The array extension end to end: a frame fills a 2-D number array and a
// text array and saves them into the documents folder; the next frame loads
// them into other arrays and copies values into globals. A global array is
// carried into the next frame by name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Events.h"
#include "dwzwriter/ExtensionObjects.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"
#include "support/ChildProcess.h"

namespace games_ArrayFiles_test {

namespace {

namespace fs = std::filesystem;
using namespace dwzw;

constexpr int16_t TYPE_ARRAY = 32;
// Type and identifier tie the hand-built object infos below to the array extension. Actions and
// expressions must name the same type, or they would address another kind of object.
constexpr int32_t ARRAY_ID = 0x59525241;

// Packs each value as four bytes, lowest first, for both the object definitions and the expected
// file contents. The shift works on an unsigned copy, so -3 gives FD FF FF FF.
std::vector<uint8_t> ints(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> out;
    for (int32_t v : values)
        for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return out;
}

// The handle is the number of object infos already added, so each array gets the next free one. In
// flags, 1 marks numbers, 2 texts, 4 indexes counted from 1 and 8 a global array; "1 | 8" is thus
// a global array of numbers.
int16_t addArray(Application& a, const std::string& name, int32_t x, int32_t y, int32_t z, int32_t flags) {
    ObjectInfo oi;
    oi.handle = static_cast<int16_t>(a.objectInfos.size());
    oi.type = TYPE_ARRAY;
    oi.name = name;
    ObjectCommonDef oc;
    oc.identifier = ARRAY_ID;
    oc.extension = ExtensionDataDef{.data = ints({x, y, z, flags})};
    oi.common = oc;
    return a.add(oi);
}

// The name is stored as raw bytes and needs its closing zero, which the string's own range leaves
// out.
Param fileName(const std::string& name) {
    std::vector<uint8_t> d(name.begin(), name.end());
    d.push_back(0);
    return rawParam(40, d);
}
Param n(int32_t v) { return expression({num(v)}); }
Event arrayAction(int16_t oi, int code, std::vector<Param> params = {}) {
    return extensionAction(TYPE_ARRAY, oi, code, std::move(params));
}
// Each index becomes a token list of its own, so {2, 1} is passed as two arguments and not as one
// expression.
std::vector<Token> arrayExp(int16_t oi, int code, std::vector<int32_t> args = {}) {
    std::vector<std::vector<Token>> tokens;
    for (int32_t v : args) tokens.push_back({num(v)});
    return extensionCall(TYPE_ARRAY, oi, code, std::move(tokens));
}

Application arrayGame() {
    Application a;
    a.globalValues = {0, 0, 0, 0};
    a.addExtension({.name = "QxArray.mfx"});
    // Sizes here differ on purpose from those of the arrays that receive the data. Grid2 starts as
    // 1 x 1, so element (2, 1) can be read only if loading also replaces its sizes.
    int16_t grid = addArray(a, "Grid", 3, 2, 1, 1);
    int16_t names = addArray(a, "Names", 2, 1, 1, 2);
    int16_t carry = addArray(a, "Carry", 1, 1, 1, 1 | 8);
    int16_t grid2 = addArray(a, "Grid2", 1, 1, 1, 1);
    int16_t names2 = addArray(a, "Names2", 1, 1, 1, 2);
    // Shares the name "Carry" with the first frame's array but is defined as 5 x 5 x 5. Reading an
    // X size of 1 later shows that the carried array won over this definition.
    int16_t carry2 = addArray(a, "Carry", 5, 5, 5, 1 | 8);

    EventProgram fill;
    fill.nConditions.fill(40);
    // Writes take the value first, then x, y and z. The saves come last so that the files hold the
    // written elements; repeating the group each loop stores the same contents again.
    fill.groups.push_back({.conditions = {always()},
                           .actions = {arrayAction(grid, qxarray::writeValueXYZ, {n(7), n(0), n(0), n(0)}),
                                       arrayAction(grid, qxarray::writeValueXYZ, {n(-3), n(2), n(1), n(0)}),
                                       arrayAction(names, qxarray::writeStringX, {expression({str("hi")}), n(0)}),
                                       arrayAction(carry, qxarray::writeValue, {n(42)}),
                                       arrayAction(grid, qxarray::saveArray, {fileName("grid.arr")}),
                                       arrayAction(names, qxarray::saveArray, {fileName("names.arr")})}});
    Frame f1{.name = "Fill"};
    f1.objects = {{.oi = grid}, {.oi = names}, {.oi = carry}};
    f1.events = eventChunk(fill, a.unicode);

    EventProgram read;
    read.nConditions.fill(40);
    // Both loads precede the reads that depend on them. Global values are numbered from 1 here and
    // from 0 in the trace, so setGlobalValue(1, ...) shows up as globals[0].
    read.groups.push_back({.conditions = {always()},
                           .actions = {arrayAction(grid2, qxarray::loadArray, {fileName("grid.arr")}),
                                       arrayAction(names2, qxarray::loadArray, {fileName("names.arr")}),
                                       setGlobalValue(1, arrayExp(grid2, qxarray::readValueXY, {2, 1})),
                                       setGlobalValue(2, arrayExp(grid2, qxarray::dimensionX)),
                                       setGlobalValue(3, arrayExp(carry2, qxarray::readValue)),
                                       setGlobalValue(4, arrayExp(carry2, qxarray::dimensionX))}});
    Frame f2{.name = "Read"};
    f2.objects = {{.oi = grid2}, {.oi = names2}, {.oi = carry2}};
    f2.events = eventChunk(read, a.unicode);
    a.frames = {f1, f2};
    return a;
}

// A file that cannot be opened yields an empty vector, so the comparison fails instead of
// throwing.
std::vector<uint8_t> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The expected start of a saved file: a zero-ended tag of 10 bytes, 4 fixed bytes, then three
// sizes and the flags, 30 bytes in all.
std::vector<uint8_t> header(int32_t x, int32_t y, int32_t z, int32_t flags) {
    std::vector<uint8_t> h = {'T', 'R', 'V', ' ', 'A', 'R', 'R', 'A', 'Y', 0, 2, 0, 0, 0};
    std::vector<uint8_t> rest = ints({x, y, z, flags});
    h.insert(h.end(), rest.begin(), rest.end());
    return h;
}

TEST(ArrayGame, SavedArraysAreLoadedInTheNextFrameAndGlobalArraysCarried) {
    // The process id keeps test processes running at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("dwzarray-" + std::to_string(getpid()));
    fs::create_directories(dir / "documents");
    fs::path game = dir / "game.dwz", trace = dir / "trace.jsonl", input = dir / "input.txt";
    ASSERT_TRUE(arrayGame().writeFile(game.string()));
    // Neither frame's events change frames, so the move to the second one depends on this input.
    // The temporary stream closes at the end of the statement, before the runner starts.
    std::ofstream(input) << "2 quit 1 0\n";
    std::string cmd = std::string(DWZ_BINARY_DIR) + "/dwzrun '" + game.string() + "' --ticks 4 --input '" +
                      input.string() + "' --trace '" + trace.string() + "' --documents '" +
                      (dir / "documents").string() + "' 2>'" + (dir / "stderr.txt").string() + "'";
    // A failure here returns before the folder is removed, so the runner's stderr.txt stays
    // available.
    ASSERT_EQ(runCommand(cmd), 0) << cmd;

    std::vector<uint8_t> grid = header(3, 2, 1, 1);
    // X runs fastest: element (2, 1) of the 3-wide grid is number 1 * 3 + 2 = 5, the last of six.
    // Elements never written are saved as 0.
    for (uint8_t b : ints({7, 0, 0, 0, 0, -3})) grid.push_back(b);
    EXPECT_EQ(bytesOf(dir / "documents" / "grid.arr"), grid);
    std::vector<uint8_t> names = header(2, 1, 1, 2);
    // Each text is saved as its length followed by its bytes, without a closing zero. The
    // unwritten second text is just a length of 0.
    for (uint8_t b : ints({2})) names.push_back(b);
    names.push_back('h');
    names.push_back('i');
    for (uint8_t b : ints({0})) names.push_back(b);
    EXPECT_EQ(bytesOf(dir / "documents" / "names.arr"), names);

    std::vector<nlohmann::json> lines;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    // Must stop the test when lines are missing, since back() on an empty vector is undefined.
    ASSERT_GE(lines.size(), 4u);
    const nlohmann::json& last = lines.back();
    EXPECT_EQ(last["frame"], 1);
    EXPECT_EQ(last["globals"][0], -3) << "element (2, 1) of the loaded grid";
    EXPECT_EQ(last["globals"][1], 3) << "the loaded grid's X size";
    EXPECT_EQ(last["globals"][2], 42) << "the global array of the first frame";
    EXPECT_EQ(last["globals"][3], 1) << "its sizes too, not the second definition's";
    // With an error code, a failed removal does not throw and so cannot fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A one-based 2 x 2 x 2 array of numbers and one of texts read back by the
// expressions that take all three indexes, each counted from 1; an array
// defined as 2048 x 1024 keeps its size, and one too large for memory is
// refused and left with one element.
Application sizesGame() {
    Application a;
    a.globalValues = std::vector<int32_t>(7, 0);
    a.globalStrings = {""};
    a.addExtension({.name = "QxArray.mfx"});
    int16_t numbers = addArray(a, "Numbers", 2, 2, 2, 1 | 4);
    int16_t texts = addArray(a, "Texts", 2, 2, 2, 2 | 4);
    int16_t large = addArray(a, "Large", 2048, 1024, 1, 1);
    // 65536 cubed is 2^48 elements, far beyond what 32 bits can count.
    int16_t huge = addArray(a, "Huge", 65536, 65536, 65536, 1);
    EventProgram p;
    p.nConditions.fill(40);
    // Writing at z 2 and reading z 2 and z 1 shows that the third index counts: 9, then 0. For
    // Large, (2047, 1023) is the last element counted from 0. The final read passes INT32_MIN to a
    // one-based array, where taking off the 1 would not fit in 32 bits; 0 is expected.
    p.groups.push_back(
        {.conditions = {always()},
         .actions = {arrayAction(numbers, qxarray::writeValueXYZ, {n(9), n(1), n(1), n(2)}),
                     arrayAction(texts, qxarray::writeStringXYZ, {expression({str("z")}), n(2), n(1), n(2)}),
                     setGlobalValue(1, arrayExp(numbers, qxarray::readValueXYZ, {1, 1, 2})),
                     setGlobalValue(2, arrayExp(numbers, qxarray::readValueXYZ, {1, 1, 1})),
                     setGlobalString(1, arrayExp(texts, qxarray::readStringXYZ, {2, 1, 2})),
                     setGlobalValue(3, arrayExp(large, qxarray::dimensionX)),
                     setGlobalValue(4, arrayExp(large, qxarray::dimensionY)),
                     arrayAction(large, qxarray::writeValueXYZ, {n(5), n(2047), n(1023), n(0)}),
                     setGlobalValue(5, arrayExp(large, qxarray::readValueXYZ, {2047, 1023, 0})),
                     setGlobalValue(6, arrayExp(huge, qxarray::dimensionX)),
                     setGlobalValue(7, arrayExp(numbers, qxarray::readValueX, {INT32_MIN}))}});
    Frame f{.name = "Sizes"};
    f.objects = {{.oi = numbers}, {.oi = texts}, {.oi = large}, {.oi = huge}};
    f.events = eventChunk(p, a.unicode);
    a.frames = {f};
    return a;
}

// One tick is enough, because the group runs in the first loop and does its writes before its
// reads.
const GameCase kCases[] = {
    {.name = "IndexesCountFromOneAndSizesAreKept",
     .game = sizesGame,
     .ticks = 1,
     .expect = {{1, "globals[0]", 9},
                {1, "globals[1]", 0},
                {1, "globalStrings[0]", "z"},
                {1, "globals[2]", 2048},
                {1, "globals[3]", 1024},
                {1, "globals[4]", 5},
                {1, "globals[5]", 1},
                {1, "globals[6]", 0}}},
};

INSTANTIATE_TEST_SUITE_P(ArrayGame, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_ArrayFiles_test
