#include "console/hostmode/HmPacer.h"

#include <exception>

TPollHostmode::TPollHostmode(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

TPollHostmode::~TPollHostmode() { timer_.stop(); }

void TPollHostmode::Start() {
  if (bolRunning) return;
  bolRunning = true;
  stopRequested_ = false;
  if (OnLogInfo) OnLogInfo(QStringLiteral("TPollHostmode - Thread CREATE!"));
  timer_.start(CurrentWaitMs());
}

void TPollHostmode::Terminate() {
  if (!bolRunning) return;
  stopRequested_ = true;
  timer_.stop();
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
  timer_.start(CurrentWaitMs());
}

void TPollHostmode::Finish() {
  bolRunning = false;
  if (OnLogInfo) OnLogInfo(QStringLiteral("TPollHostmode - Thread TERMINATE!"));
  Q_EMIT finished();
}
