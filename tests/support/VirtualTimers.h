#pragma once
// Timers on a virtual clock: Advance() moves the clock and fires every
// timer that falls due on the way, in time order (timers due at the same
// moment in the order they were started).

#include <QList>
#include <functional>
#include <memory>

#include "foundation/ViewTimer.h"

class VirtualTimers {
 public:
  VirtualTimers();
  ~VirtualTimers();
  VirtualTimers(const VirtualTimers&) = delete;
  VirtualTimers& operator=(const VirtualTimers&) = delete;

  TTimerSource Source();
  void Advance(qint64 ms);
  qint64 Now() const { return now_; }
  // Runs the posted events and moves the clock on in steps of 5 ms until
  // `done` holds (true) or `maxMs` have passed (false); the small steps let
  // `done` be seen soon after it holds.
  bool RunEventsUntil(const std::function<bool()>& done, qint64 maxMs);
  // `timer` was made by this clock's source: it runs on virtual time.
  bool Owns(const ITimer& timer) const;

  class Timer;

 private:
  friend class Timer;
  qint64 now_ = 0;
  quint64 order_ = 0;
  QList<Timer*> timers_;
};
