#pragma once
// The main window's guard around what a button or a callback runs: a
// failure becomes an error line in the log, never a crash and never an
// exception that leaves through the event loop.

#include "console/window/Main.h"

// Runs `action`; false when it failed (its message is logged as an error).
template <typename F>
bool Guarded(TfrmMain* main, F&& action) {
  return main->Core().Guarded(std::forward<F>(action));
}
