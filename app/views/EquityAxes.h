#pragma once
// The axes of the equity-curve pane: "nice" steps and the ranges they round the
// curve's extremes to, and the mapping of values to pixels of the plot area.

struct EquityAxes {
  double stepX = 1.0, xLow = 0.0, xHigh = 0.0;
  double stepY = 1.0, yLow = 0.0, yHigh = 0.0;
};

// The smallest of 1, 2, 5 and 10 times the power of ten of x that is above x;
// values below 10 are scaled by 1000 first. A non-positive x comes back as it is.
double NiceStep(double x);

// Steps of about a seventh of each range; ranges rounded out to whole steps. A
// flat curve (or a single point) keeps a step of at least 1 instead of dividing by 0.
EquityAxes MakeEquityAxes(double xMin, double xMax, double yMin, double yMax);

// Pixel positions in a plot rectangle; a range of zero width maps to its middle.
int EquityPixelX(const EquityAxes& axes, double x, int plotLeft, int plotWidth);
int EquityPixelY(const EquityAxes& axes, double y, int plotTop, int plotHeight);
