#pragma once
// The settings dialog.

#include "platform/core/form.h"
#include "settings/saver_settings.h"

namespace orrin {

class TForm2 : public TForm {
    Q_OBJECT
public:
    TForm2();
    ~TForm2() override;

protected:
    void FormCreate() override;

private:
    SaverSettings settings_;
};

}  // namespace orrin
