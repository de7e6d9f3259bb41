#pragma once
// Shared test fixtures: a private config home per test and a QApplication.

#include "tests/temp_config_home.h"

namespace orrin::test {

// A fresh run of the application object, as start-up leaves it for a program
// called orrin: not ending, signal and resume handlers installed.
void StartApplicationRun();

}  // namespace orrin::test
