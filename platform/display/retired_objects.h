#pragma once
// Internal: ended objects that a caller still references, kept for the life
// of the process unless released; see device_impl.h. The store deletes them
// through the deleter given here, so it needs to know none of their types.

#include <memory>

namespace orrin::display_detail {

using RetiredObject = std::unique_ptr<void, void (*)(void*)>;

void RetireObject(RetiredObject object);
// Deletes the retired object at `object`.
void Unretire(const void* object);

template <class T>
void Retire(std::unique_ptr<T> object) {
    RetireObject(RetiredObject(object.release(), [](void* p) { delete static_cast<T*>(p); }));
}

}  // namespace orrin::display_detail
