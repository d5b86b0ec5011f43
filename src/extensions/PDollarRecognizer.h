#pragma once
// The $P point-cloud gesture recognizer: a gesture is a cloud of points
// tagged with their stroke number; clouds are resampled to 32 points, scaled
// into a unit box and centred before they are matched greedily, so stroke
// order and direction do not matter.
//
// A cloud that cannot be normalised (no point, or all its points in one
// place) takes no part in matching: as a template it matches nothing, as a
// candidate it is recognised as no gesture.
#include <optional>
#include <string>
#include <vector>

struct GPoint {
    double X = 0;
    double Y = 0;
    int ID = 0;  // the stroke number
};

class PDollarRecognizer;

// A template: its name and its normalised points (empty when its points
// could not be normalised).
class PointCloud {
public:
    PointCloud(const PDollarRecognizer& recognizer, const std::u16string& name, const std::vector<GPoint>& points);

    std::u16string Name;
    std::vector<GPoint> Points;
};

class PDollarRecognizer {
public:
    // Replaces the first template of exactly that name, else appends one;
    // answers the template's index.
    int AddGesture(const std::u16string& name, const std::vector<GPoint>& points);
    void ClearGestures() { PointClouds.clear(); }
    // Against the named template, or every template when there is no name;
    // sets gestureNumber, gesturePercent and gestureName.
    void Recognize(const std::vector<GPoint>& points, const std::optional<std::u16string>& name);

    // The normalising steps. Resample answers exactly n points; Scale
    // answers an empty list for points that all lie in one place.
    static std::vector<GPoint> Resample(std::vector<GPoint> points, int n);
    static std::vector<GPoint> Scale(const std::vector<GPoint>& points);
    static std::vector<GPoint> TranslateTo(const std::vector<GPoint>& points, const GPoint& pt);
    // Resample, scale and translate; empty when the points cannot be
    // normalised.
    std::vector<GPoint> normalise(const std::vector<GPoint>& points) const;

    static double GreedyCloudMatch(const std::vector<GPoint>& points, const PointCloud& cloud);
    static double CloudDistance(const std::vector<GPoint>& pts1, const std::vector<GPoint>& pts2, int start);
    static GPoint Centroid(const std::vector<GPoint>& points);
    static double PathDistance(const std::vector<GPoint>& pts1, const std::vector<GPoint>& pts2);
    static double PathLength(const std::vector<GPoint>& points);
    static double Distance(const GPoint& p1, const GPoint& p2);

    int NumPoints = 32;
    GPoint Origin;
    std::vector<PointCloud> PointClouds;
    int gestureNumber = -1;
    double gesturePercent = 0;
    std::u16string gestureName;
};
