#pragma once
// LayerCovers: one surface over each of the compositor's outputs, on the
// overlay layer of its layer shell, above every window, panel and
// notification, holding the keyboard for itself. One output shows the
// picture (its surface takes the frames of whoever presents them there); the
// others are black. Outputs that come and go are followed. Where the
// compositor has no layer shell there are no covers (Create gives null):
// a full-screen window is the best there is.
//
//   auto covers = LayerCovers::Create(display);   // null without zwlr_layer_shell_v1
//   covers->OnKey = [] { ... };                  // input on any cover
//   covers->SetPictureOutput("HEADLESS-1");
//   if (wl_surface* s = covers->PictureSurface()) ...   // configured: frames may go there
//
// Everything is on an event queue of the covers' own on that connection
// (Qt's, whose thread reads the socket). Events are taken in by Pump, on the
// caller's thread, never waiting; the handlers run inside it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/wayland/shm_pool.h"
#include "platform/wayland/wayland_handles.h"

struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;

namespace orrin {

class LayerCovers {
public:
    [[nodiscard]] static std::unique_ptr<LayerCovers> Create(wl_display* display);
    ~LayerCovers();
    LayerCovers(const LayerCovers&) = delete;
    LayerCovers& operator=(const LayerCovers&) = delete;

    // The output named so shows the picture; every other one is black. With
    // no output of that name, the first one the compositor named.
    void SetPictureOutput(const std::string& name);
    // The picture's surface once the compositor has given it its size; null
    // before. It stays the same surface until its output goes or the picture
    // moves to another output: PictureSerial tells one from the next.
    [[nodiscard]] wl_surface* PictureSurface();
    [[nodiscard]] uint64_t PictureSerial() const { return pictureSerial_; }
    // The picture's surface in device pixels of its output (its scale) for
    // frames of this size where they fit that scale, else 1:1.
    void FitPicture(int32_t width, int32_t height);

    // The events that have come, their handlers run now.
    void Pump();

    // Input on the covers. A motion gives the output's name and the
    // position on its cover (the output's logical pixels).
    std::function<void()> OnKey;
    std::function<void()> OnButton;
    std::function<void(const std::string& output, double x, double y)> OnMotion;
    // A cover lost the keyboard (to another surface, another of ours, or a
    // keyboard that went away: ask HasKeyboard and KeyboardLostSince a
    // moment later).
    std::function<void()> OnKeyboardLeft;
    std::function<void()> OnOutputsChanged;

    // Whether one of the covers has a seat's keyboard now.
    [[nodiscard]] bool HasKeyboard() const;
    // Whether a seat lost its keyboard at or after `clockMs` (timeGetTime).
    [[nodiscard]] bool KeyboardLostSince(uint32_t clockMs) const;
    // Whether a cover went with its output at or after `clockMs`: the
    // keyboard it had is no switch away.
    [[nodiscard]] bool CoverGoneSince(uint32_t clockMs) const;
    [[nodiscard]] size_t Count() const;

    struct Output;
    struct Seat;
    // From the protocol's listeners.
    void Configured(Output& output, uint32_t serial, uint32_t width, uint32_t height);
    void OutputNamed();
    void KeyboardGone();
    void CoverGone();
    bool Ours(wl_surface* surface) const;
    Output* OutputOf(wl_surface* surface);

private:
    explicit LayerCovers(wl_display* display);
    static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void OnGlobalRemove(void* data, wl_registry* registry, uint32_t name);
    void Cover(Output& output);
    void ShowBlack(Output& output);
    Output* Picture();

    wl_display* display_;
    WlEventQueue queue_;
    WlDisplayWrapper onQueue_;
    WlRegistry registry_;
    WlCompositor compositor_;
    WlShm shm_;
    zwlr_layer_shell_v1* shell_ = nullptr;
    zxdg_output_manager_v1* xdgOutputs_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::vector<std::unique_ptr<Seat>> seats_;
    std::string pictureName_;
    Output* picture_ = nullptr;  // the output that had the picture when last asked
    uint64_t pictureSerial_ = 0;
    bool lostKeyboard_ = false;
    uint32_t keyboardLostAt_ = 0;
    bool coverGone_ = false;
    uint32_t coverGoneAt_ = 0;
    bool covering_ = false;  // outputs are covered as they come
    bool changed_ = false;   // outputs came, went or were named since the last Pump
};

}  // namespace orrin
