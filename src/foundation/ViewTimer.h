#pragma once
// A timer as the small windows and the settings window's tools use it.
// The program runs them on Qt timers; tests hand in timers of a virtual
// clock, so that seconds of window timing run at once and exactly.

#include <functional>
#include <memory>

class QTimer;

class ITimer {
 public:
  virtual ~ITimer() = default;
  virtual void SetInterval(int ms) = 0;
  virtual int Interval() const = 0;
  // (Re)starts: the next tick comes one interval from now.
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;
  // Runs at every tick; the timer keeps running until stopped.
  std::function<void()> OnTimer;
};

// Makes the timers of one window.
using TTimerSource = std::function<std::unique_ptr<ITimer>()>;

// Timers on the program's event loop.
std::unique_ptr<ITimer> CreateQtTimer();
TTimerSource QtTimerSource();

// An ITimer over a Qt timer owned elsewhere (a window's own timer that
// other parts of the window also start and stop).  It does not take the
// timer's ticks: OnTimer is not called.
class TQtTimerRef final : public ITimer {
 public:
  explicit TQtTimerRef(QTimer& timer) : timer_(timer) {}
  void SetInterval(int ms) override;
  int Interval() const override;
  void Start() override;
  void Stop() override;
  bool IsActive() const override;

 private:
  QTimer& timer_;
};
