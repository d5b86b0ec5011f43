// The text of gesture templates: how a definition's text and a file's text
// are cut into lines, and what the parser reads from the lines.
#include "extensions/GestureTemplates.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "services/Strings.h"

namespace extensions_GestureTemplates_test {

namespace {

using Lines = std::vector<std::u16string>;

// Brackets make empty lines and stray blanks visible: no lines give an empty text, while one empty
// line gives \"[]\".
std::string show(const Lines& lines) {
    std::string s;
    for (const auto& l : lines) s += "[" + toUtf8(l) + "]";
    return s;
}

// A pair in either order, CR LF or LF CR, cuts the text, whereas a lone break drops all that
// follows it. A closing pair adds no empty line.
TEST(GestureTemplates, DefinitionTextIsCutAtCrLfPairsOnly) {
    struct Case {
        std::u16string text;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {u"", {}},
        {u"abc", {u"abc"}},
        {u"a\r\nb\r\n", {u"a", u"b"}},
        {u"a\r\n\r\nb", {u"a", u"", u"b"}},
        {u"a\nb\nc", {u"a"}},  // a lone LF ends the text after its first line
        {u"a\rb", {u"a"}},
        {u"a\n\rb", {u"a", u"b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(show(cutDefinitionLines(c.text)), show(c.lines)) << "text " << toUtf8(c.text);
}

TEST(GestureTemplates, FileTextIsCutAtEveryLineBreak) {
    EXPECT_EQ(show(cutFileLines(u"a\nb\nc")), "[a][b][c]");
    // Unlike a definition's text, a file's text that ends in a break yields one more, empty line.
    EXPECT_EQ(show(cutFileLines(u"a\n\nb\n")), "[a][][b][]");
    // The line separator and the vertical tab count as breaks too. The literal is split because c
    // is a hex digit and would otherwise be read as part of the \\x0B escape.
    EXPECT_EQ(show(cutFileLines(u"a\u2028b\x0B"
                                u"c")),
              "[a][b][c]");
}

// Leading blanks and one sign are accepted, then digits up to the first other character, so
// \"5x6\" gives 5. The sign must touch its digits, which is why \" - 5\" gives 0, and values out
// of range stop at the limits of int.
TEST(GestureTemplates, CoordinatesReadAsTheirIntegerPart) {
    struct Case {
        std::u16string text;
        int value;
    };
    const std::vector<Case> cases = {
        {u"12", 12},
        {u"  7", 7},
        {u"-3", -3},
        {u"+4", 4},
        {u"1.9", 1},
        {u"abc", 0},
        {u"", 0},
        {u"-", 0},
        {u"5x6", 5},
        {u" - 5", 0},
        {u"99999999999", INT_MAX},
        {u"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(templateInt(c.text), c.value) << "text \"" << toUtf8(c.text) << "\"";
}

struct Parsed {
    std::string name;
    std::vector<std::vector<int>> points;  // x, y, stroke
};

// Collects what the parser hands to its callback, one entry for each template and in the order
// reported, copying name and points so that they outlive the call.
std::vector<Parsed> parse(const Lines& lines) {
    std::vector<Parsed> out;
    parseGestures(lines, [&](const std::u16string& name, const std::vector<GPoint>& points) {
        Parsed p{toUtf8(name), {}};
        for (const GPoint& g : points) p.points.push_back({static_cast<int>(g.X), static_cast<int>(g.Y), g.ID});
        out.push_back(p);
    });
    return out;
}

// Writes each template as name, colon, points and a closing blank, for example \"A:(1,2,0) \"; the
// expected texts below therefore end in a blank.
std::string show(const std::vector<Parsed>& templates) {
    std::string s;
    for (const Parsed& t : templates) {
        s += t.name + ":";
        for (const auto& p : t.points)
            s += "(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + ")";
        s += " ";
    }
    return s;
}

// A line with [ and ] names a template and the lines with = after it are its strokes, numbered by
// line: \"a=\" takes number 0, so the points of the next line get 1. The first line without =
// closes the template, and strokes after it are skipped until another name appears.
TEST(GestureTemplates, ParserLines) {
    struct Case {
        const char* what;
        Lines lines;
        std::string templates;
    };
    const std::vector<Case> cases = {
        {"strokes numbered from 0", {u"[A]", u"s=(1,2)(3,4)", u"t=(5,6)"}, "A:(1,2,0)(3,4,0)(5,6,1) "},
        {"a blank after the comma", {u"[A]", u"s=(1,2) (3, 4)"}, "A:(1,2,0)(3,4,0) "},
        {"a fraction gives its integer part", {u"[A]", u"s=(1.7,2)"}, "A:(1,2,0) "},
        {"letters give 0", {u"[A]", u"s=(a,b)"}, "A:(0,0,0) "},
        {"text between points and before = is ignored", {u"[A]", u"(9,9)=(1,2) xx (3,4)"}, "A:(1,2,0)(3,4,0) "},
        {"a stroke without points still counts", {u"[A]", u"a=", u"b=(1,2)"}, "A:(1,2,1) "},
        {"an incomplete point ends the line", {u"[A]", u"s=(1,2)(3,4", u"t=(5,6)"}, "A:(1,2,0)(5,6,1) "},
        {"lines before the first name are skipped", {u"x=(1,1)", u"junk", u"[A]", u"s=(2,2)"}, "A:(2,2,0) "},
        {"text after ] is ignored", {u"x [A] y=(7,7)", u"s=(2,2)"}, "A:(2,2,0) "},
        {"a line without = ends the template and may start the next",
         {u"[A]", u"s=(1,2)", u"[B]", u"s=(3,4)", u"", u"[C]", u"s=(5,6)"},
         "A:(1,2,0) B:(3,4,0) C:(5,6,0) "},
        {"a line without = nor [ between templates", {u"[A]", u"s=(1,2)", u"comment", u"s=(8,8)"}, "A:(1,2,0) "},
        {"a template without a point is skipped", {u"[A]", u"[B]", u"s=(1,1)", u"[C]", u"s="}, "B:(1,1,0) "},
        {"a name line without ] is skipped", {u"[A", u"s=(1,2)", u"[B]", u"s=(3,4)"}, "B:(3,4,0) "},
        {"a ] before the [ is no name", {u"]A[", u"s=(1,2)"}, ""},
        {"an empty name", {u"[]", u"s=(1,2)"}, ":(1,2,0) "},
        {"nothing", {}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(show(parse(c.lines)), c.templates) << c.what;
}

TEST(GestureTemplates, AddGesturesGivesEachTemplateToTheRecognizer) {
    PDollarRecognizer r;
    // The names arrive in the order of the text, so vee is at index 1.
    addGestures(r, cutDefinitionLines(u"[line]\r\ns=(0,0)(10,0)\r\n[vee]\r\ns=(0,0)(5,10)(10,0)\r\n"));
    ASSERT_EQ(r.PointClouds.size(), 2u);
    EXPECT_EQ(r.PointClouds[1].Name, u"vee");
    // The recognizer resamples a template: the three points given become 32.
    EXPECT_EQ(r.PointClouds[1].Points.size(), 32u);
    // The name line is already present, so its new points take the old template's place and the
    // count stays at 2.
    addGestures(r, cutFileLines(u"[line]\ns=(0,0)(0,10)\n"));
    EXPECT_EQ(r.PointClouds.size(), 2u) << "a name already present replaces its template";
}

}  // namespace

}  // namespace extensions_GestureTemplates_test
