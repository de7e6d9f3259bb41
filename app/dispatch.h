#pragma once
// The program's entry: picks the mode from the command line, creates the one
// window it needs and runs the main loop. Returns 0 in every case.

namespace orrin {

enum class Mode { Saver, Settings, Preview };

// The mode that the first argument selects: its second character, lower-cased.
Mode SelectMode(const char* firstArgument);

// argc is kept by reference for the life of the Qt application.
int RunOrrin(int& argc, char** argv);

}  // namespace orrin
