#pragma once
// The program entry: creates the windows in their fixed order, runs the
// message loop and frees the windows in reverse order.

#include <QObject>
#include <QStringList>

#include "console/session/KvxSession.h"
#include "foundation/ViewTimer.h"
#include "platform/ShutdownSignals.h"

// Creates every window in the program's fixed order (main, settings,
// command, ALE script editor, answer, splash).  `args` are the command-line
// arguments without the program name.  The main window takes its timers
// from `timers` and runs its modem session on `clock`: the program's event
// loop and the system clock unless a test hands in virtual ones.  Its modem
// session gets its link from `linkFactory` (empty: the real serial and LAN
// links).
void CreateForms(const QStringList& args, TTimerSource timers = QtTimerSource(),
                 TSessionClock clock = TSessionClock::System(), TLinkFactory linkFactory = {});
// Frees the windows in reverse order; the main window last.
void DestroyForms();
// Gives the small windows their anchor (the main window) and the main
// window its small windows.  CreateForms does; a test that puts a small
// window of its own in place does again.
void WireSmallWindows();

// The desktop's shutdown or the user's logoff in its Linux form (SIGTERM,
// SIGINT, SIGHUP, the session's end) handed to the main window's core, whose
// shutdown order closes the program and says when it ends; the end quits
// the message loop.  The main window must stand when it is made.
class TProgramShutdown : public QObject {
 public:
  explicit TProgramShutdown(QObject* parent = nullptr);
  // Installs the process signal handlers; false when another instance has.
  bool Install();

 private:
  platform::ShutdownSignals signals_;
};

// The whole program: application object, windows, message loop.
int RunProgram(int argc, char** argv);
