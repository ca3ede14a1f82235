/*
 * Adapts a QTimer to the ITimer interface and builds window timers from any timer source.
 * TWindowTimer installs its own lambda as the source timer's OnTimer. The single-shot stop and the
 * handler current at tick time therefore apply to every tick.
 */
#include "foundation/ViewTimer.h"

#include <QTimer>

namespace {
class TQtTimer final : public ITimer {
 public:
  TQtTimer() {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
      if (OnTimer) OnTimer();
    });
  }
  void SetInterval(int ms) override { timer_.setInterval(ms); }
  int Interval() const override { return timer_.interval(); }
  void Start() override { timer_.start(); }
  void Stop() override { timer_.stop(); }
  bool IsActive() const override { return timer_.isActive(); }
  void SetPrecise() override { timer_.setTimerType(Qt::PreciseTimer); }

 private:
  QTimer timer_;
};
}  // namespace

std::unique_ptr<ITimer> CreateQtTimer() { return std::make_unique<TQtTimer>(); }

TTimerSource QtTimerSource() {
  return [] { return CreateQtTimer(); };
}

TWindowTimer::TWindowTimer(const TTimerSource& source, int ms, bool singleShot, std::function<void()> onTimer)
    : timer_(source()), singleShot_(singleShot), onTimer_(std::move(onTimer)) {
  timer_->SetInterval(ms);
  timer_->OnTimer = [this] {
    // Stopping first lets the handler restart a single-shot timer.
    if (singleShot_) timer_->Stop();
    if (onTimer_) onTimer_();
  };
}
