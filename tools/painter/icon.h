#pragma once
// The program's icon: a cherry blossom of five petals around a golden heart,
// on a transparent ground, painted at each size of the icon theme's hicolor
// folders rather than scaled from one, so small sizes stay crisp.

#include <QImage>
#include <cstdint>

namespace orrin::painter {

// The sizes that desktop menus and panels ask the hicolor theme for.
inline constexpr int32_t kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The icon as a side x side picture with alpha.
QImage PaintIcon(int32_t side);

}  // namespace orrin::painter
