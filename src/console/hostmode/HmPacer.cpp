/*
 * Runs the poll step on a single-shot timer that is armed anew each time: Start arms the first
 * wait, and each tick stops the timer, runs DoOnPolling and arms again with the current wait.
 * Terminate called during a step only sets the stop request, and Finish then runs once that step
 * has returned.
 */
#include "console/hostmode/HmPacer.h"

#include <exception>

TPollHostmode::TPollHostmode(const TTimerSource& timers, QObject* parent)
    : QObject(parent), timer_(timers ? timers() : CreateQtTimer()) {
  timer_->SetPrecise();
  // Armed anew after each step: one tick per wait.
  timer_->OnTimer = [this] {
    timer_->Stop();
    Tick();
  };
}

TPollHostmode::~TPollHostmode() { timer_->Stop(); }

void TPollHostmode::Arm() {
  timer_->SetInterval(CurrentWaitMs());
  timer_->Start();
}

void TPollHostmode::Start() {
  if (bolRunning) return;
  bolRunning = true;
  stopRequested_ = false;
  if (OnLogInfo) OnLogInfo(QStringLiteral("TPollHostmode - Thread CREATE!"));
  Arm();
}

void TPollHostmode::Terminate() {
  if (!bolRunning) return;
  stopRequested_ = true;
  timer_->Stop();
  // Outside a step the pacer finishes here; inside one, Tick finishes it.
  if (!inStep_) Finish();
}

void TPollHostmode::Tick() {
  if (!bolRunning || stopRequested_) return;
  inStep_ = true;
  try {
    if (DoOnPolling) DoOnPolling();
  } catch (const std::exception& e) {
    if (OnLogError) OnLogError(QStringLiteral("TPollHostmode - poll step error: %1").arg(QString::fromLocal8Bit(e.what())));
  } catch (...) {
    if (OnLogError) OnLogError(QStringLiteral("TPollHostmode - poll step error!"));
  }
  inStep_ = false;
  if (stopRequested_) {
    Finish();
    return;
  }
  Arm();
}

void TPollHostmode::Finish() {
  bolRunning = false;
  if (OnLogInfo) OnLogInfo(QStringLiteral("TPollHostmode - Thread TERMINATE!"));
  Q_EMIT finished();
}
