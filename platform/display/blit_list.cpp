#include "platform/display/blit_list.h"

#include <algorithm>

#include "platform/display/damage_region.h"

namespace orrin::display_detail {

void AddDifference(const BlitList& now, const BlitList& before, DamageRegion& region) {
    const size_t common = std::min(now.size(), before.size());
    for (size_t i = 0; i < common; ++i) {
        if (now[i] == before[i]) continue;
        region.Add(now[i].dest);
        region.Add(before[i].dest);
    }
    for (size_t i = common; i < now.size(); ++i) region.Add(now[i].dest);
    for (size_t i = common; i < before.size(); ++i) region.Add(before[i].dest);
}

uint64_t NextContentStamp() {
    static uint64_t last = 0;
    return ++last;
}

}  // namespace orrin::display_detail
