/*
 * Puts an overlay surface on each Wayland output, black except for one, the picture's, whose
 * surface is handed out for drawing, and passes pointer, button and key events to callbacks. The
 * objects are made through a proxy wrapper on a private event queue, so the listeners run when the
 * round trips at set-up or Pump dispatch that queue. Listeners hold plain addresses of Output,
 * Seat and LayerCovers, so outputs and seats live on the heap and must not move. Output changes
 * only set changed_; Pump then chooses the picture's output again and tells the caller once.
 */
#include "platform/wayland/layer_covers.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "layer-shell-unstable-v1-client-protocol.h"
#include "platform/core/clock.h"
#include "platform/wayland/seat_devices.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace orrin {
namespace {

constexpr uint32_t kOverlayLayer = 3;
constexpr uint32_t kAllEdges = 1 | 2 | 4 | 8;  // top, bottom, left, right
constexpr uint32_t kExclusiveKeyboard = 1;
// -1: the whole output, whatever room panels keep for themselves.
constexpr int32_t kOverEveryZone = -1;
constexpr uint32_t kOpaqueBlack = 0xff000000u;
// Versions whose events the listeners below cover.
constexpr uint32_t kCompositorVersion = 4;  // buffer scale, buffer damage
constexpr uint32_t kOutputVersion = 4;      // its name
constexpr uint32_t kXdgOutputVersion = 3;

// Binding above the offered version is a protocol error, and binding above ours could bring events
// the listeners have no entry for: offered 6 with ours 4 binds 4, offered 2 binds 2.
uint32_t Lower(uint32_t offered, uint32_t ours) { return offered < ours ? offered : ours; }

}  // namespace

struct LayerCovers::Output {
    LayerCovers* owner = nullptr;
    uint32_t global = 0;
    wl_output* output = nullptr;
    zxdg_output_v1* xdg = nullptr;
    std::string name;
    int32_t scale = 1;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    uint32_t width = 0;  // as configured, the output's logical pixels
    uint32_t height = 0;
    int32_t bufferScale = 1;
    bool configured = false;
    ShmPool blackPool;
    WlBuffer black;
    uint32_t blackWidth = 0;
    uint32_t blackHeight = 0;

    // The layer role goes before the surface it belongs to, and the xdg_output before its output.
    ~Output() {
        black.reset();
        if (layer != nullptr) zwlr_layer_surface_v1_destroy(layer);
        if (surface != nullptr) wl_surface_destroy(surface);
        if (xdg != nullptr) zxdg_output_v1_destroy(xdg);
        if (output == nullptr) return;
        // The release request exists from version 3 on and lets the compositor drop its side too;
        // before that only the local proxy can be freed.
        if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
            wl_output_release(output);
        } else {
            wl_output_destroy(output);
        }
    }
};

// What the covers know of a seat: where its pointer and keyboard are.
struct LayerCovers::Seat {
    LayerCovers* owner = nullptr;
    std::string pointerOn;  // the output whose cover the pointer is over
    bool keyboardOnCover = false;
    // Declared last and so destroyed first, while the fields its callbacks write to still exist.
    std::unique_ptr<SeatDevices> devices;
};

namespace {

using Output = LayerCovers::Output;
using Seat = LayerCovers::Seat;

// The output's own events: its scale and (version 4) its name.
void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}
void OutputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void OutputDone(void* data, wl_output*) { auto* o = static_cast<Output*>(data); o->owner->OutputNamed(); }
void OutputScale(void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = factor > 0 ? factor : 1; }
void OutputName(void* data, wl_output*, const char* name) {
    auto* o = static_cast<Output*>(data);
    // Where an xdg_output exists, the name is left to XdgName, so that one source decides it.
    if (o->xdg == nullptr) o->name = name;
}
void OutputDescription(void*, wl_output*, const char*) {}
constexpr wl_output_listener kOutputListener{&OutputGeometry, &OutputMode,  &OutputDone,
                                             &OutputScale,    &OutputName, &OutputDescription};

// Older compositors name outputs only here; the name is the one Qt gives its screens.
void XdgPosition(void*, zxdg_output_v1*, int32_t, int32_t) {}
void XdgSize(void*, zxdg_output_v1*, int32_t, int32_t) {}
void XdgDone(void* data, zxdg_output_v1*) { auto* o = static_cast<Output*>(data); o->owner->OutputNamed(); }
void XdgName(void* data, zxdg_output_v1*, const char* name) { static_cast<Output*>(data)->name = name; }
void XdgDescription(void*, zxdg_output_v1*, const char*) {}
constexpr zxdg_output_v1_listener kXdgListener{&XdgPosition, &XdgSize, &XdgDone, &XdgName, &XdgDescription};

void LayerConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width, uint32_t height) {
    auto* o = static_cast<Output*>(data);
    o->owner->Configured(*o, serial, width, height);
}
// The compositor took the cover away (its output is going): the output's
// removal follows, and the cover goes with it.
void LayerClosed(void* data, zwlr_layer_surface_v1*) {
    auto* o = static_cast<Output*>(data);
    // Cleared before CoverGone, which asks for the keyboard only on configured covers;
    // PictureSurface also gives null for this cover from here on.
    o->configured = false;
    o->owner->CoverGone();
}
constexpr zwlr_layer_surface_v1_listener kLayerListener{&LayerConfigure, &LayerClosed};

// Enters are reported for any surface of the program, and OutputOf gives null for those that are
// not covers. A null cursor surface hides the pointer; it has to be set at each enter, with that
// enter's serial, as the image is undefined until then.
void PointerEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface, wl_fixed_t, wl_fixed_t) {
    auto* seat = static_cast<Seat*>(data);
    Output* o = seat->owner->OutputOf(surface);
    seat->pointerOn = o != nullptr ? o->name : std::string();
    // No pointer over the saver.
    if (o != nullptr) wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
}
void PointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) { static_cast<Seat*>(data)->pointerOn.clear(); }
void PointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    auto* seat = static_cast<Seat*>(data);
    LayerCovers* owner = seat->owner;
    // Over a cover only: elsewhere the pointer's motion is not the saver's.
    if (seat->pointerOn.empty() || owner->OnMotion == nullptr) return;
    owner->OnMotion(seat->pointerOn, wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void PointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    auto* seat = static_cast<Seat*>(data);
    if (state == WL_POINTER_BUTTON_STATE_PRESSED && !seat->pointerOn.empty() && seat->owner->OnButton) seat->owner->OnButton();
}
// libwayland aborts when an event meets a null listener entry, so the four handlers replace
// entries in a table that starts from IgnoredPointerEvents.
constexpr wl_pointer_listener kPointerListener = [] {
    wl_pointer_listener listener = IgnoredPointerEvents();
    listener.enter = &PointerEnter;
    listener.leave = &PointerLeave;
    listener.motion = &PointerMotion;
    listener.button = &PointerButton;
    return listener;
}();

// The descriptor is ours once received: unclosed, each keymap event would leak one.
void KeyboardKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
void KeyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
    auto* seat = static_cast<Seat*>(data);
    seat->keyboardOnCover = seat->owner->Ours(surface);
}
// The keyboard may be leaving another surface of the program, which is no concern here. The flag
// falls before the callback, so inside OnKeyboardLeft HasKeyboard no longer counts this seat.
void KeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
    auto* seat = static_cast<Seat*>(data);
    if (!seat->keyboardOnCover) return;
    seat->keyboardOnCover = false;
    if (seat->owner->OnKeyboardLeft) seat->owner->OnKeyboardLeft();
}
void KeyboardKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    auto* seat = static_cast<Seat*>(data);
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED && seat->keyboardOnCover && seat->owner->OnKey) seat->owner->OnKey();
}
void KeyboardModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void KeyboardRepeat(void*, wl_keyboard*, int32_t, int32_t) {}
constexpr wl_keyboard_listener kKeyboardListener{&KeyboardKeymap, &KeyboardEnter,     &KeyboardLeave,
                                                 &KeyboardKey,    &KeyboardModifiers, &KeyboardRepeat};

}  // namespace

std::unique_ptr<LayerCovers> LayerCovers::Create(wl_display* display) {
    if (display == nullptr) return nullptr;
    std::unique_ptr<LayerCovers> covers(new LayerCovers(display));
    if (covers->shell_ == nullptr || !covers->compositor_ || !covers->shm_) return nullptr;
    // Set only now: globals arrive in any order, and an output announced before the compositor or
    // the layer shell could not have been covered inside OnGlobal. Outputs that appear later are
    // covered there.
    covers->covering_ = true;
    for (auto& output : covers->outputs_) covers->Cover(*output);
    // The outputs' names and the covers' first sizes.
    wl_display_roundtrip_queue(display, covers->queue_.get());
    // The first names and sizes are part of the set-up, not a change to announce from the next
    // Pump.
    covers->changed_ = false;
    return covers;
}

LayerCovers::LayerCovers(wl_display* display)
    : display_(display), queue_(wl_display_create_queue(display)) {
    if (!queue_) return;
    onQueue_.reset(static_cast<wl_display*>(wl_proxy_create_wrapper(display)));
    if (!onQueue_) return;
    // The wrapper's queue is set before the registry is made from it, so the registry and what is
    // bound through it are born on our queue. Set afterwards, events could already have landed on
    // the default queue and been dispatched by another thread.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(onQueue_.get()), queue_.get());
    registry_.reset(wl_display_get_registry(onQueue_.get()));
    if (!registry_) return;
    static constexpr wl_registry_listener kRegistryListener{&LayerCovers::OnGlobal, &LayerCovers::OnGlobalRemove};
    wl_registry_add_listener(registry_.get(), &kRegistryListener, this);
    wl_display_roundtrip_queue(display, queue_.get());
}

LayerCovers::~LayerCovers() {
    seats_.clear();
    outputs_.clear();
    if (xdgOutputs_ != nullptr) zxdg_output_manager_v1_destroy(xdgOutputs_);
    if (shell_ != nullptr) zwlr_layer_shell_v1_destroy(shell_);
    shm_.reset();
    compositor_.reset();
    registry_.reset();
    onQueue_.reset();
    // Gone from the screen now, not at the next request of someone else.
    if (display_ != nullptr) wl_display_flush(display_);
}

void LayerCovers::OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* self = static_cast<LayerCovers*>(data);
    if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto output = std::make_unique<Output>();
        output->owner = self;
        output->global = name;
        output->output = static_cast<wl_output*>(
            wl_registry_bind(registry, name, &wl_output_interface, Lower(version, kOutputVersion)));
        wl_output_add_listener(output->output, &kOutputListener, output.get());
        if (self->xdgOutputs_ != nullptr) {
            output->xdg = zxdg_output_manager_v1_get_xdg_output(self->xdgOutputs_, output->output);
            zxdg_output_v1_add_listener(output->xdg, &kXdgListener, output.get());
        }
        // Still valid after the move: the pointer moves into the vector, the Output stays where it
        // is, as its listeners need.
        Output& added = *output;
        self->outputs_.push_back(std::move(output));
        // Covered at once, once the covers are there (Create covers the first ones).
        if (self->covering_) self->Cover(added);
        self->changed_ = true;
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        auto seat = std::make_unique<Seat>();
        seat->owner = self;
        Seat* made = seat.get();
        SeatDevices::Listeners listeners{&kPointerListener, &kKeyboardListener, made, {}, {}};
        // A pointer device that goes away need not send a leave first, so its last place is
        // forgotten here.
        listeners.pointerChanged = [made](wl_pointer* pointer) {
            if (pointer == nullptr) made->pointerOn.clear();
        };
        listeners.keyboardGone = [made] {
            made->keyboardOnCover = false;
            made->owner->KeyboardGone();
        };
        seat->devices = std::make_unique<SeatDevices>(registry, name, version, std::move(listeners));
        self->seats_.push_back(std::move(seat));
    } else if (!self->compositor_ && std::strcmp(interface, wl_compositor_interface.name) == 0) {
        self->compositor_.reset(static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, Lower(version, kCompositorVersion))));
    } else if (!self->shm_ && std::strcmp(interface, wl_shm_interface.name) == 0) {
        self->shm_.reset(static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1)));
    } else if (self->shell_ == nullptr && std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        self->shell_ = static_cast<zwlr_layer_shell_v1*>(wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
    } else if (self->xdgOutputs_ == nullptr && std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        self->xdgOutputs_ = static_cast<zxdg_output_manager_v1*>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, Lower(version, kXdgOutputVersion)));
        for (auto& output : self->outputs_) {
            if (output->xdg != nullptr) continue;
            output->xdg = zxdg_output_manager_v1_get_xdg_output(self->xdgOutputs_, output->output);
            zxdg_output_v1_add_listener(output->xdg, &kXdgListener, output.get());
        }
    }
}

void LayerCovers::OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
    auto* self = static_cast<LayerCovers*>(data);
    auto& outputs = self->outputs_;
    const auto output = std::find_if(outputs.begin(), outputs.end(), [name](const auto& o) { return o->global == name; });
    if (output != outputs.end()) {
        // Forgotten before the erase: Picture paints the former choice black when the choice
        // changes, which would touch a destroyed Output.
        if (self->picture_ == output->get()) self->picture_ = nullptr;
        outputs.erase(output);
        self->changed_ = true;
        self->CoverGone();
    }
    auto& seats = self->seats_;
    seats.erase(std::remove_if(seats.begin(), seats.end(), [name](const auto& s) { return s->devices->Global() == name; }), seats.end());
}

void LayerCovers::Cover(Output& output) {
    if (output.surface != nullptr) return;
    // Made through our proxies, the surface and its role send their events to our queue.
    output.surface = wl_compositor_create_surface(compositor_.get());
    output.layer = zwlr_layer_shell_v1_get_layer_surface(shell_, output.surface, output.output, kOverlayLayer, "orrin");
    zwlr_layer_surface_v1_add_listener(output.layer, &kLayerListener, &output);
    zwlr_layer_surface_v1_set_anchor(output.layer, kAllEdges);
    // Size zero with all four edges anchored leaves the size to the compositor, which sends it
    // with the configure event.
    zwlr_layer_surface_v1_set_size(output.layer, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(output.layer, kOverEveryZone);
    zwlr_layer_surface_v1_set_keyboard_interactivity(output.layer, kExclusiveKeyboard);
    // Opaque: what lies below need not be drawn.
    if (WlRegion opaque{wl_compositor_create_region(compositor_.get())}) {
        wl_region_add(opaque.get(), 0, 0, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max());
        wl_surface_set_opaque_region(output.surface, opaque.get());
    }
    // A commit without a buffer asks for the first configure; attaching a buffer before that has
    // been acknowledged is a protocol error.
    wl_surface_commit(output.surface);
    wl_display_flush(display_);
}

void LayerCovers::Configured(Output& output, uint32_t serial, uint32_t width, uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(output.layer, serial);
    output.width = width;
    output.height = height;
    // The acknowledgement above has to precede the commit in ShowBlack, as it applies to the next
    // commit. A zero side means that the compositor gave no size, and the cover then counts as not
    // configured.
    output.configured = width > 0 && height > 0;
    // The picture's cover shows the next frame; the others are black from now on.
    if (&output != Picture()) ShowBlack(output);
}

void LayerCovers::OutputNamed() { changed_ = true; }

void LayerCovers::ShowBlack(Output& output) {
    if (!output.configured) return;
    // The buffer is kept until the size changes. If a step below fails, `black` is null and the
    // next call tries again.
    if (!output.black || output.blackWidth != output.width || output.blackHeight != output.height) {
        output.black.reset();
        const size_t stride = size_t{output.width} * 4;
        output.blackPool = ShmPool::Create(shm_.get(), stride * output.height);
        if (!output.blackPool) return;
        auto* pixels = reinterpret_cast<uint32_t*>(output.blackPool.Memory());
        std::fill(pixels, pixels + size_t{output.width} * output.height, kOpaqueBlack);
        output.black = output.blackPool.MakeBuffer(0, static_cast<int32_t>(output.width), static_cast<int32_t>(output.height),
                                                   static_cast<int32_t>(stride), WL_SHM_FORMAT_ARGB8888);
        if (!output.black) return;
        output.blackWidth = output.width;
        output.blackHeight = output.height;
    }
    // A former picture cover may still have FitPicture's scale. At 2, a black buffer of 1920 by
    // 1080 would cover just 960 by 540.
    if (output.bufferScale != 1) {
        wl_surface_set_buffer_scale(output.surface, 1);
        output.bufferScale = 1;
    }
    // Never released by us while shown: black stays black, one commit per size.
    wl_surface_attach(output.surface, output.black.get(), 0, 0);
    wl_surface_damage(output.surface, 0, 0, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max());
    wl_surface_commit(output.surface);
    wl_display_flush(display_);
}

// Chooses the cover whose output has the wanted name, else the first cover there is, else null. It
// changes state as well: when the choice moves, the old cover is painted black before this
// returns.
LayerCovers::Output* LayerCovers::Picture() {
    Output* chosen = nullptr;
    for (auto& o : outputs_)
        if (o->surface != nullptr && o->name == pictureName_) chosen = o.get();
    if (chosen == nullptr)
        for (auto& o : outputs_)
            if (o->surface != nullptr) {
                chosen = o.get();
                break;
            }
    if (chosen != picture_) {
        Output* was = picture_;
        picture_ = chosen;
        ++pictureSerial_;
        if (was != nullptr) ShowBlack(*was);
    }
    return chosen;
}

void LayerCovers::SetPictureOutput(const std::string& name) {
    // The name is kept even when no output has it: the first cover stands in, and a later Pump
    // moves the picture over once such an output appears.
    pictureName_ = name;
    Picture();
}

wl_surface* LayerCovers::PictureSurface() {
    Output* o = Picture();
    // Null until the first configure, since a buffer may not be attached earlier, and again after
    // the compositor has closed the cover.
    return o != nullptr && o->configured ? o->surface : nullptr;
}

void LayerCovers::FitPicture(int32_t width, int32_t height) {
    Output* o = Picture();
    if (o == nullptr || o->surface == nullptr || width <= 0 || height <= 0) return;
    // The protocol requires buffer sides divisible by the scale. With an output scale of 2, 3840
    // by 2160 gets 2, while 1365 by 768 gets 1.
    const int32_t scale = o->scale > 1 && width % o->scale == 0 && height % o->scale == 0 ? o->scale : 1;
    if (scale == o->bufferScale) return;
    wl_surface_set_buffer_scale(o->surface, scale);  // with the next commit
    o->bufferScale = scale;
}

void LayerCovers::Pump() {
    if (!queue_) return;
    // Dispatches what is already queued and never reads the socket: someone else has to read the
    // connection for events to arrive.
    wl_display_dispatch_queue_pending(display_, queue_.get());
    if (changed_) {
        // Cleared first, so a change that arrives during the callback is kept for the next Pump.
        // The picture is settled before the caller is told.
        changed_ = false;
        Picture();
        if (OnOutputsChanged) OnOutputsChanged();
    }
}

bool LayerCovers::HasKeyboard() const {
    return std::any_of(seats_.begin(), seats_.end(), [](const auto& s) { return s->keyboardOnCover; });
}

void LayerCovers::CoverGone() {
    coverGoneAt_ = timeGetTime();
    coverGone_ = true;
    // A compositor that moved the keyboard onto the cover that went may give
    // it to no other surface of ours: asked again, it gives it back.
    for (auto& o : outputs_) {
        if (o->layer == nullptr || !o->configured) continue;
        // This state is double-buffered, so the request needs the commit; no buffer is attached,
        // and the cover's content stays.
        zwlr_layer_surface_v1_set_keyboard_interactivity(o->layer, kExclusiveKeyboard);
        wl_surface_commit(o->surface);
    }
    wl_display_flush(display_);
}

bool LayerCovers::CoverGoneSince(uint32_t clockMs) const {
    // True when the cover went at or after clockMs. Gone at 5 with clockMs 0xFFFFFFF0 gives 21,
    // true across the wrap; gone at 1000 with 1500 gives -500, false. This holds for spans below
    // 2^31 ms, about 24 days. The flag keeps a time that was never set from counting.
    return coverGone_ && static_cast<int32_t>(coverGoneAt_ - clockMs) >= 0;
}

// Reached when the seat's keyboard device goes, not when the focus leaves a cover; that is
// KeyboardLeave's case.
void LayerCovers::KeyboardGone() {
    lostKeyboard_ = true;
    keyboardLostAt_ = timeGetTime();
}

bool LayerCovers::KeyboardLostSince(uint32_t clockMs) const {
    // The unsigned difference of the millisecond clock survives its wrap.
    return lostKeyboard_ && static_cast<int32_t>(keyboardLostAt_ - clockMs) >= 0;
}

size_t LayerCovers::Count() const {
    return static_cast<size_t>(std::count_if(outputs_.begin(), outputs_.end(), [](const auto& o) { return o->surface != nullptr; }));
}

// Null is refused first, as an output without a cover has a null surface too and would match.
bool LayerCovers::Ours(wl_surface* surface) const {
    return surface != nullptr &&
           std::any_of(outputs_.begin(), outputs_.end(), [surface](const auto& o) { return o->surface == surface; });
}

LayerCovers::Output* LayerCovers::OutputOf(wl_surface* surface) {
    // An event can carry a null surface when ours was destroyed while the event was under way.
    if (surface == nullptr) return nullptr;
    for (auto& o : outputs_)
        if (o->surface == surface) return o.get();
    return nullptr;
}

}  // namespace orrin
