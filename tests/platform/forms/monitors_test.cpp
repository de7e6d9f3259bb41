#include "platform/forms/monitors.h"

#include <gtest/gtest.h>

namespace orrin {
namespace {

// A window of the logical extent must cover the device extent, and by less
// than one logical pixel more.
TEST(LogicalExtentCovering, CoversTheDevicePixelsWithTheFewestLogicalOnes) {
    const struct {
        int32_t device;
        double ratio;
        int32_t logical;
    } cases[] = {
        {152, 2.0, 76},   {151, 2.0, 76},     {1, 2.0, 1},      {3840, 2.0, 1920}, {1920, 1.5, 1280},
        {1366, 1.5, 911}, {1080, 1.25, 864},  {7, 1.25, 6},     {800, 1.0, 800},   {0, 2.0, 0},
        {2160, 3.0, 720}, {2161, 3.0, 721},   {1080, 1.1, 982}, {640, 0.0, 640},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogicalExtentCovering(c.device, c.ratio), c.logical) << c.device << " at " << c.ratio;
        if (c.ratio > 0) {
            EXPECT_GE(c.logical * c.ratio, c.device - 1e-9);
            EXPECT_LT((c.logical - 1) * c.ratio, c.device);
        }
    }
}

}  // namespace
}  // namespace orrin
