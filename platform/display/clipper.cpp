/*
 * Keeps a clipper's reference count, remembered window and end state; after End both window calls
 * answer DDERR_INVALIDOBJECT.
 */
#include "platform/display/display_faults.h"
#include "platform/display/clipper_impl.h"
#include "platform/display/retired_objects.h"

namespace orrin::display_detail {

ULONG ClipperImpl::AddRef() { return ++refs_; }

ULONG ClipperImpl::Release() {
    if (refs_ == 0) return 0;
    if (--refs_ > 0) return refs_;
    // A retired clipper was already ended by its device and belongs to the retired objects, so it
    // must not go through Dispose again.
    if (retired_) {
        Unretire(this);
        return 0;
    }
    // Must come before Dispose, or the device would keep a pointer to a deleted clipper.
    if (device_ != nullptr) device_->Forget(this);
    End();
    Dispose(this);
    return 0;
}

HRESULT ClipperImpl::SetHWnd(DWORD flags, HWND window) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::SetHWnd); hr != DD_OK) return hr;
    if (ended_) return DDERR_INVALIDOBJECT;
    if (flags != 0) return DDERR_INVALIDPARAMS;
    window_ = window;  // only remembered: no drawing goes through a clipper here
    return DD_OK;
}

HRESULT ClipperImpl::GetHWnd(HWND* window) {
    if (ended_) return DDERR_INVALIDOBJECT;
    if (window == nullptr) return DDERR_INVALIDPARAMS;
    *window = window_;
    return DD_OK;
}

void ClipperImpl::End() {
    ended_ = true;
    device_ = nullptr;
    window_ = nullptr;
}

void ClipperImpl::Dispose(ClipperImpl* clipper) {
    if (clipper->refs_ == 0) {
        delete clipper;
    } else {
        // Marked first, so that the holder's last Release takes the Unretire path.
        clipper->retired_ = true;
        Retire(std::unique_ptr<ClipperImpl>(clipper));
    }
}

}  // namespace orrin::display_detail
