#pragma once
// A foreign window the saver lives in (a screen-saver daemon's), watched for
// going away and for changes of its size; both come as callbacks on the
// user-interface thread.

#include <functional>

#include "platform/core/geometry.h"

namespace orrin {

class HostWindow {
public:
    virtual ~HostWindow() = default;

    // The window's size as last seen.
    [[nodiscard]] virtual TSize Size() const = 0;

    std::function<void()> OnGone;
    std::function<void(TSize)> OnResized;
};

}  // namespace orrin
