// The point-cloud recognizer: normalising steps with reckoned values,
// matching, template names, and clouds that cannot be normalised.
#include "extensions/PDollarRecognizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace extensions_PDollarRecognizer_test {

namespace {

std::vector<GPoint> line(double x1, double y1, double x2, double y2, int steps, int id = 0) {
    std::vector<GPoint> p;
    for (int i = 0; i <= steps; i++) p.push_back({x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps, id});
    return p;
}

// An L: down the left side, then along the bottom.
std::vector<GPoint> ell() {
    std::vector<GPoint> p = line(0, 0, 0, 100, 10);
    std::vector<GPoint> b = line(0, 100, 60, 100, 6);
    p.insert(p.end(), b.begin() + 1, b.end());
    return p;
}

TEST(PDollarRecognizer, ResampleSpacesThirtyTwoPointsEvenlyAlongTheStrokes) {
    // A 31-long line: one point per unit, the last one the line's end.
    std::vector<GPoint> r = PDollarRecognizer::Resample({{0, 0, 0}, {31, 0, 0}}, 32);
    ASSERT_EQ(r.size(), 32u);
    for (size_t i = 0; i < r.size(); i++) {
        EXPECT_NEAR(r[i].X, static_cast<double>(i), 1e-9) << "point " << i;
        EXPECT_EQ(r[i].Y, 0);
    }
    // Two strokes of 10 and 21: nothing is measured across the gap.
    std::vector<GPoint> two = {{0, 0, 0}, {10, 0, 0}, {0, 50, 1}, {21, 50, 1}};
    r = PDollarRecognizer::Resample(two, 32);
    ASSERT_EQ(r.size(), 32u);
    EXPECT_NEAR(r[10].X, 10, 1e-9);
    EXPECT_EQ(r[10].ID, 0);
    EXPECT_EQ(r[11].ID, 1) << "the next point lies on the second stroke";
    EXPECT_NEAR(r[11].X, 1, 1e-9);
    EXPECT_NEAR(r[11].Y, 50, 1e-9);
    EXPECT_NEAR(r[31].X, 21, 1e-9);
}

TEST(PDollarRecognizer, ScaleAndTranslateCentreTheCloudInAUnitBox) {
    std::vector<GPoint> s = PDollarRecognizer::Scale({{10, 20, 0}, {50, 20, 0}, {50, 40, 1}});
    ASSERT_EQ(s.size(), 3u);
    // size 40: (0, 0), (1, 0), (1, 0.5).
    EXPECT_DOUBLE_EQ(s[1].X, 1);
    EXPECT_DOUBLE_EQ(s[2].Y, 0.5);
    EXPECT_EQ(s[2].ID, 1);
    std::vector<GPoint> t = PDollarRecognizer::TranslateTo(s, GPoint{});
    // Centroid (2/3, 1/6).
    EXPECT_NEAR(t[0].X, -2.0 / 3, 1e-12);
    EXPECT_NEAR(t[0].Y, -1.0 / 6, 1e-12);
    EXPECT_NEAR(t[2].X, 1.0 / 3, 1e-12);
}

TEST(PDollarRecognizer, CloudDistanceWeighsLaterPointsLessAndMatchesEachPointOnce) {
    std::vector<GPoint> a = {{0, 0, 0}, {2, 0, 0}}, b = {{0, 1, 0}, {2, 0, 0}};
    // From 0: (0,0) takes (0,1) at 1 with weight 1; (2,0) takes (2,0).
    EXPECT_DOUBLE_EQ(PDollarRecognizer::CloudDistance(a, b, 0), 1);
    // From 1: (2,0) takes (2,0); (0,0) is left (0,1) at 1 with weight 1/2.
    EXPECT_DOUBLE_EQ(PDollarRecognizer::CloudDistance(a, b, 1), 0.5);
    // Two points at the same distance: the earlier one is taken.
    std::vector<GPoint> c = {{0, 0, 0}, {5, 0, 0}}, d = {{1, 0, 0}, {-1, 0, 0}};
    // (0,0) takes (1,0); (5,0) is left (-1,0) at 6 with weight 1/2.
    EXPECT_DOUBLE_EQ(PDollarRecognizer::CloudDistance(c, d, 0), 1 + 3);
}

// The greedy match starts every floor(sqrt(n)) points, both ways: for four
// points on a line, starts 0 and 2. From start 2, A to B costs
// 0 + 3/4 * 1 + 1/2 * 0 + 1/4 * 1 = 1, the least of the four tried; start 1
// (B to A, 0.75) is not tried, and start 0 alone would give 1.25.
TEST(PDollarRecognizer, GreedyMatchStartsEverySquareRootOfThePoints) {
    const std::vector<GPoint> a = {{2, 0, 0}, {1, 0, 0}, {3, 0, 0}, {3, 0, 0}};
    PDollarRecognizer r;
    PointCloud b(r, u"b", {});
    b.Points = {{2, 0, 0}, {3, 0, 0}, {2, 0, 0}, {0, 0, 0}};
    EXPECT_DOUBLE_EQ(PDollarRecognizer::CloudDistance(a, b.Points, 2), 1);
    EXPECT_DOUBLE_EQ(PDollarRecognizer::CloudDistance(b.Points, a, 1), 0.75);
    EXPECT_DOUBLE_EQ(PDollarRecognizer::GreedyCloudMatch(a, b), 1);
}

TEST(PDollarRecognizer, MatchesTheTemplateItIsGivenWithAFullScore) {
    PDollarRecognizer r;
    EXPECT_EQ(r.AddGesture(u"flat", line(0, 0, 100, 0, 5)), 0);
    EXPECT_EQ(r.AddGesture(u"L", ell()), 1);
    r.Recognize(ell(), std::nullopt);
    EXPECT_EQ(r.gestureNumber, 1);
    EXPECT_EQ(r.gestureName, u"L");
    EXPECT_DOUBLE_EQ(r.gesturePercent, 1.0);
    // Drawn backwards and twice as large: still the L.
    std::vector<GPoint> back = ell();
    std::reverse(back.begin(), back.end());
    for (GPoint& p : back) p = {p.X * 2 + 7, p.Y * 2 - 3, 0};
    r.Recognize(back, std::nullopt);
    EXPECT_EQ(r.gestureName, u"L");
    EXPECT_GT(r.gesturePercent, 0.9);
}

TEST(PDollarRecognizer, AFarCandidateOrAnUnknownNameIsNoGesture) {
    PDollarRecognizer r;
    r.AddGesture(u"flat", line(0, 0, 100, 0, 5));
    // A vertical line is far from a flat one: its match is above 2.
    r.Recognize(line(0, 0, 0, 100, 5), std::nullopt);
    EXPECT_EQ(r.gestureNumber, -1);
    EXPECT_EQ(r.gestureName, u"");
    EXPECT_EQ(r.gesturePercent, 0);
    r.Recognize(line(0, 0, 100, 0, 5), u"flat");
    EXPECT_EQ(r.gestureNumber, 0) << "by its name";
    r.Recognize(line(0, 0, 100, 0, 5), u"Flat");
    EXPECT_EQ(r.gestureNumber, -1) << "names are compared with their case";
    EXPECT_EQ(r.gestureName, u"");
    EXPECT_EQ(r.gesturePercent, 0);
}

TEST(PDollarRecognizer, ASameNameReplacesInPlaceAndEqualMatchesGoToTheEarlier) {
    PDollarRecognizer r;
    r.AddGesture(u"a", line(0, 0, 100, 0, 5));
    r.AddGesture(u"A", line(0, 0, 100, 0, 5));
    EXPECT_EQ(r.AddGesture(u"a", ell()), 0) << "replaced where it was";
    ASSERT_EQ(r.PointClouds.size(), 2u);
    r.Recognize(line(0, 0, 100, 0, 5), std::nullopt);
    EXPECT_EQ(r.gestureName, u"A");
    r.AddGesture(u"b", line(0, 0, 100, 0, 5));
    r.Recognize(line(0, 0, 100, 0, 5), std::nullopt);
    EXPECT_EQ(r.gestureNumber, 1) << "\"A\" and \"b\" match equally: the earlier wins";
    r.ClearGestures();
    r.Recognize(line(0, 0, 100, 0, 5), std::nullopt);
    EXPECT_EQ(r.gestureNumber, -1);
}

// A cloud without a size would scale by 1 / 0; one of the same stroke with a
// path of length 0 would be resampled for ever.
TEST(PDollarRecognizer, DegenerateCloudsMatchNothingInsteadOfDividingByZero) {
    struct Case {
        const char* name;
        std::vector<GPoint> points;
    };
    const std::vector<Case> cases = {
        {"no point", {}},
        {"one point", {{5, 5, 0}}},
        {"all points equal", {{5, 5, 0}, {5, 5, 0}, {5, 5, 1}, {5, 5, 0}}},
    };
    for (const Case& c : cases) {
        PDollarRecognizer r;
        r.AddGesture(u"flat", line(0, 0, 100, 0, 5));
        r.gestureNumber = 0;
        r.gestureName = u"old";
        r.Recognize(c.points, std::nullopt);
        EXPECT_EQ(r.gestureNumber, -1) << c.name;
        EXPECT_EQ(r.gestureName, u"") << c.name;
        EXPECT_EQ(r.gesturePercent, 0) << c.name;
        EXPECT_EQ(r.AddGesture(u"bad", c.points), 1) << c.name << ": kept as a template";
        EXPECT_TRUE(r.PointClouds[1].Points.empty()) << c.name;
        r.Recognize(line(0, 0, 100, 0, 5), std::nullopt);
        EXPECT_EQ(r.gestureName, u"flat") << c.name << ": the degenerate template takes no part";
        r.Recognize(line(0, 0, 100, 0, 5), u"bad");
        EXPECT_EQ(r.gestureNumber, -1) << c.name;
    }
    // Separate dots, one of them tapped twice in one place: a path of
    // length 0 that still has a size.
    PDollarRecognizer r;
    r.AddGesture(u"dots", {{0, 0, 0}, {0, 0, 0}, {10, 10, 1}});
    ASSERT_EQ(r.PointClouds[0].Points.size(), 32u);
    r.Recognize({{0, 0, 0}, {0, 0, 0}, {10, 10, 1}}, std::nullopt);
    EXPECT_EQ(r.gestureName, u"dots");
}

}  // namespace

}  // namespace extensions_PDollarRecognizer_test
