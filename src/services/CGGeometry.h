#pragma once
// The platform's geometry values, in doubles.

struct CGRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct CGSize {
    double width = 0;
    double height = 0;
};

struct CGPoint {
    double x = 0;
    double y = 0;
};
