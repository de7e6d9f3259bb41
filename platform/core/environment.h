#pragma once
// The process environment is written only before the program's first thread
// starts. A getenv on another thread (libjpeg reads one for every picture it
// opens) walks the environment's array, and a setenv that adds a variable
// may move that array and free the old one under it: a crash, now and then,
// at start. So every write goes through SetEnvironment, and the first thread
// to start closes the environment to writes: a write after that is a fault
// of the program's order, and ends it at once, every time.

namespace orrin {

// setenv(name, value, 1); false if the C library refused it.
[[nodiscard]] bool SetEnvironment(const char* name, const char* value);

// Called as the program's first thread of its own starts.
void CloseEnvironmentToWrites();

}  // namespace orrin
