#pragma once
// The display connection that Qt holds. When it breaks, Qt ends the process
// with exit(1) from inside its event processing; the program promises status
// 0 in every case, so an exit that happens while that connection is broken
// ends the process with status 0 instead.

namespace orrin {

// Called once the Qt application exists; does nothing on other platforms
// than X11. Safe to call again.
void EndWithStatusZeroWhenTheDisplayGoes();
// Called before the Qt application goes: its connection goes with it.
void ForgetDisplayConnection();

}  // namespace orrin
