#include "console/core/CloseGate.h"

#include <exception>

namespace app {

TCloseGate::TCloseGate(ICloseGateHost& host, ICloseView& view, const TTimerSource& timers)
    : host_(host), view_(view), timClose(timers()) {
  timClose->SetInterval(kCloseTickMs);
  timClose->OnTimer = [this] { timCloseTimer(); };
}

TCloseDecision TCloseGate::CloseRequested() {
  // A start or stop sequence is waiting inside a nested event loop: closing
  // now would free the window under it.  Close once it has unwound.
  if (bolRunBusy) {
    bolCloseDeferred = true;
    return TCloseDecision::cdHeldBack;
  }
  if (!(bolCloseStarted && bolMainCanClose)) {
    try {
      FormClose();
    } catch (const std::exception& e) {
      host_.CloseError(QString::fromLocal8Bit(e.what()));
      bolMainCanClose = true;  // never keep the operator from closing
    }
  }
  if (!bolMainCanClose) return TCloseDecision::cdWait;
  if (OnClosed) OnClosed();
  return TCloseDecision::cdClose;
}

void TCloseGate::FormClose() {
  bolCloseStarted = true;
  if (host_.LinkOpen()) {
    view_.ShowSmartMsg(host_.DeiniNotice());
    // A second close while the first still waits presses RUN no more.
    if (!bolMainCanClose && !timClose->IsActive()) {
      host_.PressRun();
      timClose->Start();
    }
  } else {
    bolMainCanClose = true;
  }
  host_.SaveSetupExit();
}

void TCloseGate::timCloseTimer() {
  ++intCanClose;
  if (intCanClose >= kCloseTicks || !host_.DeiniPending()) {
    timClose->Stop();
    bolMainCanClose = true;
    view_.CloseWindowLater();
  }
}

void TCloseGate::QueryEndSession() {
  bolShutDown = true;
  if (!bolMainCanClose) view_.CloseWindow();
}

TRunAction TCloseGate::RunPressed(const TRunSituation& now) const {
  // One sequence at a time: a second press (or the start-up timer) while a
  // start or stop still waits inside it is ignored.  So is a press while a
  // stop is under way: asking again would hold the program on a question
  // over a console that is stopping, and a No would leave a cut file's
  // transfer half-ended.
  if (bolRunBusy || now.stopUnderWay) return TRunAction::raIgnore;
  if (!now.linkOpen && !now.pollLoopRunning) return TRunAction::raStart;
  return now.stationConnected && !bolShutDown ? TRunAction::raAskThenStop : TRunAction::raStop;
}

void TCloseGate::FinishRunSequence() {
  bolRunBusy = false;
  if (bolCloseDeferred) {
    bolCloseDeferred = false;
    view_.CloseWindowLater();
  }
}

TCloseGate::TRunScope::TRunScope(TCloseGate& gate) : gate_(gate), owner_(!gate.bolRunBusy) {
  gate_.bolRunBusy = true;
}

TCloseGate::TRunScope::~TRunScope() {
  if (owner_) gate_.FinishRunSequence();
}

}  // namespace app
