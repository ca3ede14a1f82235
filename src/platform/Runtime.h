#pragma once
// The window-free services of the platform layer: message-pumping waits,
// the program folder, the autostart folder and the platform's error.  The
// window-free layers use these; the boxes, the fonts and the window system
// choice are in Platform.h, the platform's widget part.

#include <QString>
#include <stdexcept>

namespace platform {

// Runs a nested event loop until `ms` milliseconds have elapsed.  Timers,
// socket and serial events and queued calls all run meanwhile.  The wait
// sleeps in the event loop; it never spins.  Returns early only when the
// application is quitting.
void RunEventsFor(int ms);

// Processes the events that are pending now, without waiting.
void ProcessPendingEvents();

// Folder of the executable with a trailing "/", the base of every file the
// program uses.  Tests may point it at a temporary folder.
QString ApplicationDir();
void SetApplicationDirOverride(const QString& dir);  // empty: the real one

// Folder of the per-user autostart entries ($XDG_CONFIG_HOME/autostart,
// default ~/.config/autostart), without trailing slash.
QString AutostartDir();

// Error raised by platform services (file, autostart) that the caller must
// see, as the original platform raised its own exceptions.
class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform
