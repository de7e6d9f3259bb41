#pragma once
// Lines that Qt writes on standard error although nothing is wrong and the
// user did nothing to cause them. Screen-saver daemons collect a saver's
// standard error in their logs, where such lines read as faults.

namespace orrin {

// From now on, Qt's note that the session gives no runtime folder
// (XDG_RUNTIME_DIR) is dropped: daemons started from an X session's start-up
// file often run without one, and Qt then quietly uses a folder of its own.
// So are the notes of Qt's Wayland keyboard that it finds no window of its
// own on a surface the program made itself (a cover over an output).
// Every other message of Qt goes where it went before. Calling it again does
// nothing more.
void DropToolkitNotesNobodyCaused();

}  // namespace orrin
