#pragma once
// DirectPresenter: a presenter that puts frames into a widget's own window
// through its display server (shared memory the server or compositor reads),
// bypassing Qt's repaint path. What every such presenter does the same way
// is here: getting ready at Expect, a worker putting the fresh image's pages
// in place meanwhile (which every frame waits for before Show writes the
// image), and giving up for good when the server will not take the image.
// The server's own part is in Prepare and Show.
//
// A presenter that has Failed shows nothing more; QtFallback (qt_fallback.h)
// then hands the frames to Qt's painting.

#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <future>
#include <span>

#include "platform/display/presenter.h"

namespace orrin {

class DirectPresenter : public Presenter {
public:
    ~DirectPresenter() override;
    DirectPresenter(const DirectPresenter&) = delete;
    DirectPresenter& operator=(const DirectPresenter&) = delete;

    // Gets the image of that size ready now, its pages put in place by a
    // worker while the first frame is still being made.
    void Expect(int32_t width, int32_t height) final;
    void Present(const Frame& frame, std::span<const TRect> changed) final;

    // The image could not be made (the server refused the memory, a pixel
    // layout this presenter does not write): it shows nothing from then on.
    bool Failed() const { return failed_; }

protected:
    explicit DirectPresenter(QWidget* widget) : widget_(widget) {}
    QWidget* Widget() const { return widget_; }

    // Whether the image is there at this size already.
    virtual bool PreparedFor(int32_t width, int32_t height) const = 0;
    // The image at this size, made anew where it is not there or no longer
    // fits the window; false where the server will not take it.
    [[nodiscard]] virtual bool Prepare(int32_t width, int32_t height) = 0;
    // The memory the first frame after Prepare is written to, whose pages a
    // worker puts in place meanwhile; empty where the first frame goes
    // another way.
    virtual std::span<std::byte> FirstImage() = 0;
    // Shows `frame`, of which `changed` is new, in the prepared image.
    virtual void Show(const Frame& frame, std::span<const TRect> changed) = 0;
    // Before the image's memory goes: the worker has done with it.
    void AwaitPages();

private:
    QPointer<QWidget> widget_;  // the widget may go first
    std::future<void> populated_;
    bool failed_ = false;
};

}  // namespace orrin
