#include "settings/Setting.h"

#include "settings/settings_store.h"

namespace orrin {

TForm2::TForm2() { setWindowTitle("Form2"); }
TForm2::~TForm2() = default;

void TForm2::FormCreate() { settings_ = LoadSettings(); }

}  // namespace orrin
