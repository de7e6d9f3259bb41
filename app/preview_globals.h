#pragma once
// Program-wide state written once by start-up, before any window exists, and
// only read afterwards.

#include <cstdint>

#include "platform/core/geometry.h"

namespace orrin {

class TForm1;
class TForm2;

extern bool previewMode;          // true only in preview mode, set last
extern uint32_t previewParent;    // the host's window (an X11 window id)
extern TRect previewRect;         // the host window's outer rectangle at start, screen coordinates
extern uint32_t hostWindow;       // saver mode inside a screen-saver host's window (0: full screen)
extern TForm1* Form1;             // the saver window, in saver and preview mode
extern TForm2* Form2;             // the settings dialog, in settings mode

}  // namespace orrin
