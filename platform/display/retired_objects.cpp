#include <algorithm>

#include "platform/display/display_objects.h"

namespace orrin::display_detail {
namespace {

struct RetiredObjects {
    std::vector<std::unique_ptr<SurfaceImpl>> surfaces;
    std::vector<std::unique_ptr<ClipperImpl>> clippers;
};

// Deliberately never destroyed: a retired handle may be called (and
// released) until the very end of the process.
RetiredObjects& Retired() {
    static auto* retired = new RetiredObjects;
    return *retired;
}

template <class T>
void Remove(std::vector<std::unique_ptr<T>>& list, T* object) {
    const auto at = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == object; });
    if (at != list.end()) list.erase(at);
}

}  // namespace

void Retire(std::unique_ptr<SurfaceImpl> surface) { Retired().surfaces.push_back(std::move(surface)); }
void Retire(std::unique_ptr<ClipperImpl> clipper) { Retired().clippers.push_back(std::move(clipper)); }
void Unretire(SurfaceImpl* surface) { Remove(Retired().surfaces, surface); }
void Unretire(ClipperImpl* clipper) { Remove(Retired().clippers, clipper); }
size_t RetiredCount() { return Retired().surfaces.size() + Retired().clippers.size(); }

}  // namespace orrin::display_detail
