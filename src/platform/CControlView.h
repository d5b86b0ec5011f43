#pragma once
// A platform control (a text field...) that we draw over the run view: its
// frame in the run view's points and the transform it is drawn with.
#include "services/CGGeometry.h"

struct CControlView {
    bool hidden = false;
    CGRect frame;
    // The point of the control that its frame's origin names (0..1).
    double anchorX = 0.5;
    double anchorY = 0.5;
    bool autoresizesSubviews = true;
    // The transform: a scale (1, 1 is the identity).
    double transformScaleX = 1.0;
    double transformScaleY = 1.0;
};
