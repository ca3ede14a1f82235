#pragma once
// Thin layer over Qt that stands in for the desktop platform services the
// program was designed around: message-pumping waits, the error box, fonts,
// the program folder and the window system choice.

#include <QString>
#include <functional>

namespace platform {

// Runs a nested event loop until `ms` milliseconds have elapsed.  Timers,
// socket and serial events and queued calls all run meanwhile.  The wait
// sleeps in the event loop; it never spins.  Returns early only when the
// application is quitting.
void RunEventsFor(int ms);

// Processes the events that are pending now, without waiting.
void ProcessPendingEvents();

// The modal error box (caption "Error", OK button, error icon).  Tests
// replace it with a handler so that nothing blocks a headless run.
using ErrorBoxHandler = std::function<int(const QString&)>;
int ErrorBox(const QString& text);
void SetErrorBoxHandler(ErrorBoxHandler handler);  // empty: the real box

// The plain message box (caption: the application title, OK button, no
// icon).  Tests replace it in the same way.
using ShowMessageHandler = std::function<void(const QString&)>;
void ShowMessage(const QString& text);
void SetShowMessageHandler(ShowMessageHandler handler);  // empty: the real box

// Folder of the executable with a trailing "/", the base of every file the
// program uses.  Tests may point it at a temporary folder.
QString ApplicationDir();
void SetApplicationDirOverride(const QString& dir);  // empty: the real one

// Maps the fonts the design names to installed, metric-compatible ones.
// Called once at start.
void InstallFontSubstitutes();

// When QT_QPA_PLATFORM is unset on a Wayland session, asks for xcb: the
// design places windows absolutely.  Must run before the application object
// is created.
void PreferXcbOnWayland();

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
