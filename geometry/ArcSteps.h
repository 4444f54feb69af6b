#pragma once

// A solid curve's points on the raster, worked out before its loop runs
// (raster_curves.cpp): four steps a group, the four first points from the
// centre, and the turn that takes each point four steps on.
struct ArcSteps {
    int groups;
    double c4, s4;     // the turn of four steps, y downwards
    double x[4], y[4]; // the first four points from the centre
    double left, top;  // the centre + 0.5: truncation then rounds half up
};
