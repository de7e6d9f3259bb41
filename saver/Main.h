#pragma once
// The saver window: full screen in saver mode, a child of the host's window
// in preview mode.

#include "platform/core/form.h"
#include "settings/saver_settings.h"

namespace orrin {

class TForm1 : public TForm {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    const SaverSettings& Settings() const { return settings_; }

protected:
    void FormCreate() override;
    void ShowForm() override;

private:
    SaverSettings settings_;
};

}  // namespace orrin
