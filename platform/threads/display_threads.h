#pragma once
// The user-interface thread and the toolkit's threads that read the display
// connection wake one another several times a frame (a message arrives, a
// reader wakes, the user-interface thread is told). On separate cores every
// such wake-up is an interrupt between cores; in a virtual machine that costs
// more than drawing the frame, and the scheduler moves the threads apart
// again and again. Kept on one core, they hand over without one.
//
//   KeepDisplayThreadsOnOneCore();   // once the toolkit's threads run

namespace orrin {

// Every thread of the process but the workers of Workers() is held to the
// core the calling thread runs on now; threads started later by them inherit
// it. The workers (made now if not yet, so that they start free) keep every
// core for the work they spread. Nothing changes where the process may run
// on one core only or the kernel refuses.
void KeepDisplayThreadsOnOneCore();

}  // namespace orrin
