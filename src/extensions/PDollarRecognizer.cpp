/*
 * Recognises a gesture by comparing its points with stored templates. Both sides go through
 * normalise, a template when its PointCloud is built and the candidate when Recognize starts, so
 * that they can be compared point for point. GreedyCloudMatch tries several starting points in
 * both directions through CloudDistance and keeps the smallest sum, which Recognize turns into a
 * score. The outcome stays in gestureNumber, gesturePercent and gestureName until the next
 * Recognize.
 */
#include "extensions/PDollarRecognizer.h"

#include <algorithm>
#include <cmath>

// The points are normalised once, with the recognizer's NumPoints and Origin of that moment. If
// NumPoints changes later, stored clouds keep their old size and GreedyCloudMatch no longer
// matches them.
PointCloud::PointCloud(const PDollarRecognizer& recognizer, const std::u16string& name,
                       const std::vector<GPoint>& points)
    : Name(name), Points(recognizer.normalise(points)) {}

int PDollarRecognizer::AddGesture(const std::u16string& name, const std::vector<GPoint>& points) {
    for (size_t i = 0; i < PointClouds.size(); i++)
        if (PointClouds[i].Name == name) {
            // Replaced in place, so the other templates keep their indexes.
            PointClouds[i] = PointCloud(*this, name, points);
            return static_cast<int>(i);
        }
    PointClouds.emplace_back(*this, name, points);
    return static_cast<int>(PointClouds.size()) - 1;
}

void PDollarRecognizer::Recognize(const std::vector<GPoint>& points, const std::optional<std::u16string>& name) {
    std::vector<GPoint> candidate = normalise(points);
    int index = -1;
    // Stands for no match: left as it is, it makes the score negative. It also lies below the 1e9
    // that GreedyCloudMatch answers for clouds of different sizes, so such a template is never
    // picked by the search.
    double d = 1000000;
    if (!candidate.empty()) {
        if (name) {
            for (size_t i = 0; i < PointClouds.size(); i++)
                if (PointClouds[i].Name == *name) {
                    // Set even when the named template has no points; d then keeps its starting
                    // value and the score rules the index out below.
                    index = static_cast<int>(i);
                    if (!PointClouds[i].Points.empty()) d = GreedyCloudMatch(candidate, PointClouds[i]);
                    break;
                }
        } else {
            for (size_t i = 0; i < PointClouds.size(); i++) {
                if (PointClouds[i].Points.empty()) continue;
                double match = GreedyCloudMatch(candidate, PointClouds[i]);
                if (match < d) {
                    d = match;
                    index = static_cast<int>(i);
                }
            }
        }
    }
    // A distance of 0 scores 1, 0.5 scores 0.75, and 2 or more scores 0 or less, which counts as
    // no gesture. gesturePercent is thus a fraction from 0 to 1.
    double score = (2 - d) / 2;
    gesturePercent = std::max(score, 0.0);
    if (score > 0 && index >= 0) {
        gestureNumber = index;
        gestureName = PointClouds[static_cast<size_t>(index)].Name;
    } else {
        gestureNumber = -1;
        gestureName.clear();
    }
}

std::vector<GPoint> PDollarRecognizer::normalise(const std::vector<GPoint>& points) const {
    if (points.empty()) return {};
    std::vector<GPoint> scaled = Scale(Resample(points, NumPoints));
    if (scaled.empty()) return {};
    return TranslateTo(scaled, Origin);
}

// The list is taken by value because new points are inserted into it during the walk.
std::vector<GPoint> PDollarRecognizer::Resample(std::vector<GPoint> points, int n) {
    std::vector<GPoint> out;
    if (points.empty() || n < 1) return out;
    // n points leave n - 1 gaps. A single stroke from (0,0) to (10,0) with n = 5 gives I = 2.5 and
    // points at 0, 2.5, 5, 7.5 and 10.
    const double I = PathLength(points) / (n - 1);
    double D = 0;
    out.push_back(points[0]);
    for (size_t i = 1; i < points.size(); i++) {
        // The jump between two strokes is not part of the path. D is carried over it, so the
        // spacing goes on into the next stroke.
        if (points[i].ID != points[i - 1].ID) continue;
        double d = Distance(points[i - 1], points[i]);
        // Two points in one place move nothing on: with a path of length 0
        // they would otherwise be inserted for ever.
        if (d > 0 && D + d >= I) {
            const GPoint& a = points[i - 1];
            const GPoint& b = points[i];
            GPoint q{a.X + ((I - D) / d) * (b.X - a.X), a.Y + ((I - D) / d) * (b.Y - a.Y), b.ID};
            out.push_back(q);
            // q becomes the start of the next step, so what is left of a long segment can be cut
            // again.
            points.insert(points.begin() + static_cast<long>(i), q);
            D = 0;
        } else {
            D += d;
        }
    }
    while (out.size() < static_cast<size_t>(n)) out.push_back(points.back());
    // Rounding can never place more than n - 1 points after the first; a
    // cloud of n points is what matching counts on.
    out.resize(static_cast<size_t>(n));
    return out;
}

std::vector<GPoint> PDollarRecognizer::Scale(const std::vector<GPoint>& points) {
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const GPoint& p : points) {
        minX = std::min(minX, p.X);
        minY = std::min(minY, p.Y);
        maxX = std::max(maxX, p.X);
        maxY = std::max(maxY, p.Y);
    }
    // One size serves both axes and keeps the gesture's proportions: a box of 10 by 5 becomes 1 by
    // 0.5.
    const double size = std::max(maxX - minX, maxY - minY);
    // Points all in one place have no size to scale by.
    if (!(size > 0) || !std::isfinite(size)) return {};
    std::vector<GPoint> out;
    out.reserve(points.size());
    for (const GPoint& p : points) out.push_back({(p.X - minX) * (1 / size), (p.Y - minY) * (1 / size), p.ID});
    return out;
}

std::vector<GPoint> PDollarRecognizer::TranslateTo(const std::vector<GPoint>& points, const GPoint& pt) {
    // Moving the centroid onto pt makes the place where a gesture was drawn irrelevant to
    // matching.
    GPoint c = Centroid(points);
    std::vector<GPoint> out;
    out.reserve(points.size());
    for (const GPoint& p : points) out.push_back({p.X - c.X + pt.X, p.Y - c.Y + pt.Y, p.ID});
    return out;
}

double PDollarRecognizer::GreedyCloudMatch(const std::vector<GPoint>& points, const PointCloud& cloud) {
    const size_t n = points.size();
    if (n == 0 || cloud.Points.size() != n) return 1e9;
    // 32 points give a step of 5 and the starts 0, 5, 10, 15, 20, 25 and 30. n is at least 1 here,
    // so the step is never 0 and the loop always moves on.
    const size_t step = static_cast<size_t>(std::sqrt(static_cast<double>(n)));
    double min = 1e9;
    for (size_t s = 0; s < n; s += step) {
        // Greedy pairing depends on which cloud does the choosing, so both directions are tried.
        double d1 = CloudDistance(points, cloud.Points, static_cast<int>(s));
        double d2 = CloudDistance(cloud.Points, points, static_cast<int>(s));
        min = std::min(min, std::min(d1, d2));
    }
    return min;
}

double PDollarRecognizer::CloudDistance(const std::vector<GPoint>& pts1, const std::vector<GPoint>& pts2, int start) {
    const size_t n = pts1.size();
    // Arguments that cannot be matched answer 0, the best distance there is, so callers must
    // compare sizes first, as GreedyCloudMatch does.
    if (n == 0 || pts2.size() < n || start < 0 || static_cast<size_t>(start) >= n) return 0;
    std::vector<bool> matched(n, false);
    double sum = 0;
    size_t i = static_cast<size_t>(start);
    do {
        // n means that no partner was found, which happens when every free point is 1e9 or further
        // away; min then enters the sum as 1e9.
        size_t index = n;
        double min = 1e9;
        for (size_t j = 0; j < n; j++) {
            if (matched[j]) continue;
            double d = Distance(pts1[i], pts2[j]);
            if (d < min) {
                min = d;
                index = j;
            }
        }
        if (index < n) matched[index] = true;
        // Early pairs have the widest choice and count most: the weight falls from 1 by 1/n a
        // step. With n = 32 and start = 30, i = 1 is the fourth pair and weighs 1 - 3/32. Adding n
        // brings the unsigned difference back into range once i has wrapped round.
        const double weight =
            1 - static_cast<double>((i - static_cast<size_t>(start) + n) % n) / static_cast<double>(n);
        sum += weight * min;
        i = (i + 1) % n;
    } while (i != static_cast<size_t>(start));
    return sum;
}

GPoint PDollarRecognizer::Centroid(const std::vector<GPoint>& points) {
    GPoint c{0, 0, 0};
    if (points.empty()) return c;
    for (const GPoint& p : points) {
        c.X += p.X;
        c.Y += p.Y;
    }
    c.X /= static_cast<double>(points.size());
    c.Y /= static_cast<double>(points.size());
    return c;
}

// The mean distance between points of equal index; the tail of the longer list is ignored.
double PDollarRecognizer::PathDistance(const std::vector<GPoint>& pts1, const std::vector<GPoint>& pts2) {
    const size_t n = std::min(pts1.size(), pts2.size());
    if (n == 0) return 0;
    double d = 0;
    for (size_t i = 0; i < n; i++) d += Distance(pts1[i], pts2[i]);
    return d / static_cast<double>(n);
}

// Skips the jumps between strokes just as Resample does. The two must agree, or the interval would
// not fit the path that is walked.
double PDollarRecognizer::PathLength(const std::vector<GPoint>& points) {
    double d = 0;
    for (size_t i = 1; i < points.size(); i++)
        if (points[i].ID == points[i - 1].ID) d += Distance(points[i - 1], points[i]);
    return d;
}

double PDollarRecognizer::Distance(const GPoint& p1, const GPoint& p2) {
    const double dx = p2.X - p1.X, dy = p2.Y - p1.Y;
    return std::sqrt(dx * dx + dy * dy);
}
