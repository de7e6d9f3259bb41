#pragma once
// The program's entry: reads the command line, creates the one window that
// its mode needs and runs the main loop. Returns 0 in every case.

namespace orrin {

// argc is kept by reference for the life of the Qt application.
int RunOrrin(int& argc, char** argv);

}  // namespace orrin
