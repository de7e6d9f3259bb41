/*
 * Defines the program-wide start-up state, with no windows and preview off.
 */
#include "app/preview_globals.h"

namespace orrin {

bool previewMode = false;
uint32_t previewParent = 0;
TRect previewRect{};
uint32_t hostWindow = 0;
TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;

}  // namespace orrin
