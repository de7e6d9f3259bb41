#pragma once
// Internal: a clipper, the object behind IDirectDrawClipper. Its device
// forgets it when it is released; ending the device ends it (device_impl.h).

#include "platform/display/ddraw.h"

namespace orrin::display_detail {

class ClipperImpl;

// What a clipper needs of the device that made it.
class ClipperOwner {
public:
    virtual void Forget(ClipperImpl* clipper) = 0;

protected:
    ~ClipperOwner() = default;
};

class ClipperImpl final : public IDirectDrawClipper {
public:
    explicit ClipperImpl(ClipperOwner* device) : device_(device) {}
    ~ClipperImpl() = default;

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetHWnd(DWORD flags, HWND window) override;
    HRESULT GetHWnd(HWND* window) override;

    bool Ended() const { return ended_; }
    void End();
    static void Dispose(ClipperImpl* clipper);

private:
    ULONG refs_ = 1;
    ClipperOwner* device_;  // null once ended
    bool ended_ = false;
    bool retired_ = false;
    HWND window_ = nullptr;
};

}  // namespace orrin::display_detail
