#pragma once
// A timer as the program's windows and the settings window's tools use it.
// The program runs them on Qt timers; tests hand in timers of a virtual
// clock, so that seconds of window timing run at once and exactly.

#include <functional>
#include <memory>

class ITimer {
 public:
  virtual ~ITimer() = default;
  virtual void SetInterval(int ms) = 0;
  virtual int Interval() const = 0;
  // (Re)starts: the next tick comes one interval from now.
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;
  // Asks for exact ticks where the timer would otherwise coalesce them
  // (a virtual timer is exact anyway).
  virtual void SetPrecise() {}
  // Runs at every tick; the timer keeps running until stopped.
  std::function<void()> OnTimer;
};

// Makes the timers of one window.
using TTimerSource = std::function<std::unique_ptr<ITimer>()>;

// Timers on the program's event loop.
std::unique_ptr<ITimer> CreateQtTimer();
TTimerSource QtTimerSource();

// A window's named timer, taken from the window's timer source: its
// interval, single-shot flag and handler are set where the window builds it,
// and the window's code starts and stops it as it would a Qt timer.
class TWindowTimer {
 public:
  TWindowTimer(const TTimerSource& source, int ms, bool singleShot = false, std::function<void()> onTimer = {});
  TWindowTimer(const TWindowTimer&) = delete;
  TWindowTimer& operator=(const TWindowTimer&) = delete;

  void start() { timer_->Start(); }
  void stop() { timer_->Stop(); }
  bool isActive() const { return timer_->IsActive(); }
  int interval() const { return timer_->Interval(); }
  void setInterval(int ms) { timer_->SetInterval(ms); }
  bool isSingleShot() const { return singleShot_; }
  void SetPrecise() { timer_->SetPrecise(); }
  // What a tick does (a single-shot timer has stopped before it runs).
  void SetHandler(std::function<void()> onTimer) { onTimer_ = std::move(onTimer); }
  // The timer itself, for a part that paces its work by the same ticks.
  ITimer& Timer() { return *timer_; }
  const ITimer& Timer() const { return *timer_; }

 private:
  std::unique_ptr<ITimer> timer_;
  bool singleShot_;
  std::function<void()> onTimer_;
};
