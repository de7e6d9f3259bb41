#include "tools/painter/petal.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/painter/fixed_math.h"

namespace orrin::painter {
namespace {

// Sizes in units of the cell side.
constexpr double kLength = 0.74;
constexpr double kHalfWidth = 0.25;
constexpr double kCup = 0.075;      // how far the rims rise above the midrib
constexpr double kBend = 0.08;      // how far base and tip rise above the middle
constexpr double kLift = 0.045;     // turning centre above the midrib
constexpr double kNotchDepth = 0.10;
constexpr double kNotchHalfWidth = 0.24;  // share of the tip's width

constexpr int kAcross = 24;  // mesh quads across the petal
constexpr int kAlong = 48;   // and along it

// Half-width along the petal, t from base (0) to tip (1): a narrow claw
// widening to the broadest part at two thirds, then rounding into the tip.
double HalfWidth(double t) {
    constexpr double broadest = 0.66;
    if (t <= broadest) {
        const double a = t / broadest;
        const double curve = 0.5 * a * (2 - a) + 0.5 * a * a * (3 - 2 * a);
        return kHalfWidth * (0.07 + 0.93 * curve);
    }
    const double b = (t - broadest) / (1 - broadest);
    return kHalfWidth * std::sqrt(1 - 0.72 * b * b);
}

struct Point3 {
    double x, y, z;
};

Point3 Normalised(Point3 p) {
    const double n = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return {p.x / n, p.y / n, p.z / n};
}

struct Colour {
    double r, g, b;
};

Colour Mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Upper face: white at the base, pink toward the tip. Underside: the same
// seen through the petal, greyer and duller.
constexpr Colour kUpperBase{255, 250, 250};
constexpr Colour kUpperTip{246, 160, 186};
constexpr Colour kUnderBase{222, 218, 224};
constexpr Colour kUnderTip{212, 166, 184};

// The darkest a drawing pixel may get: no channel below this, so nothing of
// the petal can be taken for a black key.
constexpr double kFloor = 96;

uint8_t Channel(double v) {
    v = std::clamp(v, kFloor, 255.0);
    return static_cast<uint8_t>(std::lround(v));
}

}  // namespace

void DrawPetal(CoverageRaster& raster, const PetalPose& pose, double side) {
    const double tumble = Radians(pose.tumbleDegrees);
    const double heading = Radians(pose.headingDegrees);
    const double ct = Cosine(tumble), st = Sine(tumble);
    const double ch = Cosine(heading), sh = Sine(heading);
    const Point3 light = Normalised({-0.35, -0.45, 0.82});  // screen x right, y down, z to the viewer
    const double centre = side / 2;

    std::vector<RasterVertex> mesh(static_cast<size_t>((kAcross + 1) * (kAlong + 1)));
    for (int j = 0; j <= kAlong; ++j) {
        const double t = static_cast<double>(j) / kAlong;
        const double half = HalfWidth(t);
        const double tipness = SmoothStep(0.6, 1.0, t);
        for (int i = 0; i <= kAcross; ++i) {
            const double s = -1 + 2.0 * i / kAcross;
            // Petal plane: u across, v along the midrib from the centre.
            const double u = s * half;
            const double notch = std::max(0.0, 1 - std::fabs(s) / kNotchHalfWidth);
            double v = kLength * (t - 0.5);
            v -= kLength * 0.10 * s * s * tipness * tipness;               // rounded shoulders
            v -= kNotchDepth * notch * tipness * tipness * tipness;  // the notch
            const double along = v / (kLength / 2);
            const double z = kCup * (u / kHalfWidth) * (u / kHalfWidth) + kBend * along * along - kLift;
            // Surface normal of the upper face before turning.
            const Point3 n = Normalised({-2 * kCup * u / (kHalfWidth * kHalfWidth), -2 * kBend * along / (kLength / 2), 1});

            // Tumble about the long axis.
            const double x = u * ct + z * st;
            const double depth = -u * st + z * ct;
            const double nx = n.x * ct + n.z * st;
            const double nz = -n.x * st + n.z * ct;
            const bool upper = nz >= 0;

            // Heading in the picture plane: the tip (+v) points at `heading`.
            const double px = centre + (x * sh + v * ch) * side;
            const double py = centre + (x * ch - v * sh) * side;
            Point3 screenNormal{nx * sh + n.y * ch, nx * ch - n.y * sh, nz};
            if (!upper) screenNormal = {-screenNormal.x, -screenNormal.y, -screenNormal.z};
            const double diffuse = std::max(0.0, screenNormal.x * light.x + screenNormal.y * light.y + screenNormal.z * light.z);
            double shade = 0.74 + 0.30 * diffuse;
            const double s2 = s * s;
            shade *= 1 - 0.10 * s2 * s2 * s2;  // rims a touch darker
            shade *= 1 - 0.035 * (0.5 + 0.5 * Cosine(s * kPi * 6)) * t;  // faint veins
            const double pink = SmoothStep(0.25, 1.0, t);
            const Colour base = upper ? Mix(kUpperBase, kUpperTip, pink) : Mix(kUnderBase, kUnderTip, pink);

            RasterVertex& vertex = mesh[static_cast<size_t>(j * (kAcross + 1) + i)];
            vertex.x = px;
            vertex.y = py;
            vertex.depth = depth;
            vertex.colour = Rgb888{Channel(base.r * shade), Channel(base.g * shade), Channel(base.b * shade)};
        }
    }
    for (int j = 0; j < kAlong; ++j) {
        for (int i = 0; i < kAcross; ++i) {
            const auto at = [&](int di, int dj) -> const RasterVertex& {
                return mesh[static_cast<size_t>((j + dj) * (kAcross + 1) + i + di)];
            };
            raster.Triangle(at(0, 0), at(1, 0), at(1, 1));
            raster.Triangle(at(0, 0), at(1, 1), at(0, 1));
        }
    }
}

}  // namespace orrin::painter
