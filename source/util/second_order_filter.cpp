/*
 * Feeds the last two outputs back into each new one; until Init has set the coefficients, Step
 * answers 0.
 */
#include "util/second_order_filter.h"

#include <algorithm>
#include <cmath>

void Second_Order_Filter::Init(double damping, double period) {
    a1 = a2 = gain = y1 = y2 = 0;
    double radius = std::clamp(1.0 - damping, 0.7, 0.995);
    double steps = std::max(period, 4.0);
    gain = 1;
    a2 = radius * radius;
    a1 = -2 * radius * std::cos(6.2831853 / steps);
    double settled = 0;
    for (int i = 0; i < 200; ++i) settled = Step(1.0);
    // The trial ran with gain 1, so its last output is the factor to divide out.
    gain = 1 / settled;
    y1 = y2 = 0;
}

double Second_Order_Filter::Step(double x) {
    double y = gain * x - a1 * y1 - a2 * y2;
    y2 = y1;
    y1 = y;
    return y;
}
