#pragma once
// Internal: what a surface needs of the device that made it.

#include "platform/display/ddraw.h"

namespace orrin::display_detail {

class SurfaceImpl;

class SurfaceOwner {
public:
    // The window the device is bound to, if any.
    virtual DisplayWindow* Window() const = 0;
    virtual bool Exclusive() const = 0;
    // A surface that pending blits may read is about to change.
    virtual void BeforeSourceChange() = 0;
    // `surface` was released: the device no longer ends it.
    virtual void Forget(SurfaceImpl* surface) = 0;

protected:
    ~SurfaceOwner() = default;
};

}  // namespace orrin::display_detail
