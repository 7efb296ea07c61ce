// A recursive low-pass filter with two poles at radius 1 - damping and angle 2 pi / period,
// normalised so that a constant input of 1 gives 1 after 200 steps. It smooths the camera's
// orbit, the water's phases and unit motion.
#pragma once

class Second_Order_Filter {
public:
    // damping: 1 - pole radius, the radius clamped to [0.7, 0.995]; period in steps, at least 4.
    void Init(double damping, double period);
    // The next output for input x.
    double Step(double x);

    double a1 = 0, a2 = 0;  // feedback coefficients
    double gain = 0;
    double y1 = 0, y2 = 0;  // the last output and the one before it
};
