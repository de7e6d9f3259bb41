#include "platform/display/retired_objects.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace orrin::display_detail {
namespace {

// Deliberately never destroyed: a retired handle may be called (and
// released) until the very end of the process.
std::vector<RetiredObject>& Retired() {
    static auto* retired = new std::vector<RetiredObject>;
    return *retired;
}

}  // namespace

void RetireObject(RetiredObject object) { Retired().push_back(std::move(object)); }

void Unretire(const void* object) {
    auto& list = Retired();
    const auto at = std::find_if(list.begin(), list.end(), [&](const RetiredObject& p) { return p.get() == object; });
    if (at != list.end()) list.erase(at);
}

}  // namespace orrin::display_detail
