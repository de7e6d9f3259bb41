#pragma once
// Sine and cosine from plain IEEE additions and multiplications, so that the
// strips come out bit for bit the same whatever the optimisation level or the
// C library's own sine does.

#include <cmath>

namespace orrin::painter {

inline constexpr double kPi = 3.14159265358979323846;

inline double Sine(double x) {
    x -= std::floor(x / (2 * kPi) + 0.5) * (2 * kPi);  // now within [-pi, pi]
    if (x > kPi / 2) x = kPi - x;
    if (x < -kPi / 2) x = -kPi - x;
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n <= 10; ++n) {
        term *= -x2 / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}

inline double Cosine(double x) { return Sine(x + kPi / 2); }

inline double Radians(double degrees) { return degrees * (kPi / 180.0); }

inline double Clamp01(double x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }

inline double SmoothStep(double edge0, double edge1, double x) {
    const double t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

}  // namespace orrin::painter
