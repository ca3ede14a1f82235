#pragma once
// The main window's guard around what a timer, a button or a callback runs:
// a failure becomes an error line in the log, never a crash and never an
// exception that leaves through the event loop.

#include <QString>
#include <exception>
#include <utility>

#include "console/Main.h"

// Runs `action`; false when it failed (its message is logged as an error).
template <typename F>
bool Guarded(TfrmMain* main, F&& action) {
  try {
    std::forward<F>(action)();
    return true;
  } catch (const std::exception& e) {
    main->AddLogError(QString::fromLocal8Bit(e.what()));
    return false;
  }
}
