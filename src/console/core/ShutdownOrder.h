#pragma once
// The program's end on the desktop's shutdown or the user's logoff (in its
// Linux form SIGTERM, SIGINT, SIGHUP or the session's end): the program
// closes as the close button would but without asking, de-initialising the
// modem on the way, and ends at the latest a little after the ten seconds
// the close gate gives the modem.
//
// The order holds no window and no signal handler: the program entry hands
// it the shutdown request and takes the end from it.  Its hard-stop timer
// comes from an injected timer source, so it runs on a virtual clock in
// tests.

#include <functional>
#include <memory>

#include "console/core/CloseGate.h"
#include "foundation/ViewTimer.h"

namespace app {

class TShutdownOrder {
 public:
  // After this the program ends whatever still waits: a little after the
  // close gate's last tick, so that a close that goes its way ends first.
  static constexpr int kHardStopMs = 11000;

  TShutdownOrder(TCloseGate& gate, const TTimerSource& timers);
  ~TShutdownOrder();
  TShutdownOrder(const TShutdownOrder&) = delete;
  TShutdownOrder& operator=(const TShutdownOrder&) = delete;

  // What ends before the main window closes: the settings window's modem
  // tools hold the link while they run.  It calls `then` once they have
  // ended.  Empty: nothing is in the way.
  std::function<void(std::function<void()> then)> EndToolsFirst;
  // Ends the program (the message loop); the order calls it once.
  std::function<void()> OnEnd;

  // The desktop asks the program to end.
  void Request();

  bool HardStopRunning() const { return hardStop_->IsActive(); }

 private:
  void End();

  TCloseGate& gate_;
  std::unique_ptr<ITimer> hardStop_;
  bool ended_ = false;
};

}  // namespace app
