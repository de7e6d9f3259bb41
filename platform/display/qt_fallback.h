#pragma once
// QtFallback: a direct presenter (direct_presenter.h) for as long as it
// works, Qt's painting (QtPresenter) for the rest of the window's life once
// it fails. The frame it fails at is shown whole by Qt, so nothing of it is
// lost. Without a direct presenter Qt paints from the start.
//
//   std::unique_ptr<Presenter> p = std::make_unique<QtFallback>(widget, std::move(direct));

#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/display/direct_presenter.h"
#include "platform/display/presenter.h"
#include "platform/display/qt_presenter.h"

namespace orrin {

class QtFallback final : public Presenter {
public:
    QtFallback(QWidget* widget, std::unique_ptr<DirectPresenter> direct);
    ~QtFallback() override;

    void Present(const Frame& frame, std::span<const TRect> changed) override;
    void Expect(int32_t width, int32_t height) override;
    bool ReadyForFrame() override;

    // The direct presenter; null once Qt paints.
    DirectPresenter* Direct() const { return direct_.get(); }
    // Qt's painting; null until the direct presenter failed.
    QtPresenter* Painting() const { return qt_.get(); }

private:
    QPointer<QWidget> widget_;
    std::unique_ptr<DirectPresenter> direct_;
    std::unique_ptr<QtPresenter> qt_;
};

}  // namespace orrin
