#include "console/core/ShutdownOrder.h"

#include <utility>

namespace app {

TShutdownOrder::TShutdownOrder(TCloseGate& gate, const TTimerSource& timers)
    : gate_(gate), hardStop_(timers()) {
  hardStop_->SetInterval(kHardStopMs);
  hardStop_->OnTimer = [this] {
    hardStop_->Stop();
    End();
  };
  // The main window's close for good ends the program, whatever asked for
  // it: the close button, the menu or a shutdown request.
  gate_.OnClosed = [this] { End(); };
}

TShutdownOrder::~TShutdownOrder() { gate_.OnClosed = {}; }

void TShutdownOrder::Request() {
  // A second request while the first still waits leaves the hard stop where
  // the first one set it.
  if (!hardStop_->IsActive()) hardStop_->Start();
  auto closeMain = [this] { gate_.QueryEndSession(); };
  // The tools end first, a test transmission at once with its "DD" and the
  // de-initialisation (nothing of RUN's stop, which waits for a poll loop
  // that does not run then).  The main window closes after them.
  if (EndToolsFirst)
    EndToolsFirst(std::move(closeMain));
  else
    closeMain();
}

void TShutdownOrder::End() {
  if (ended_) return;
  ended_ = true;
  hardStop_->Stop();
  if (OnEnd) OnEnd();
}

}  // namespace app
