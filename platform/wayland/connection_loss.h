#pragma once
// Qt's connection to the compositor. When it breaks (the compositor has gone),
// Qt warns and ends the process with status 1 at once, from its event thread,
// past every exit handler; the program promises status 0 in every case, as
// when an X server goes away. The warning passes through Qt's message
// handler first: there, with the connection really broken, the process ends
// with status 0 instead.

namespace orrin {

// Called once the Qt application exists; does nothing on other platforms
// than Wayland. Safe to call again.
void EndWithStatusZeroWhenTheCompositorGoes();

}  // namespace orrin
