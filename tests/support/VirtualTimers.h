#pragma once
// Timers on a virtual clock: Advance() moves the clock and fires every
// timer that falls due on the way, in time order (timers due at the same
// moment in the order they were started).

#include <QList>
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
  // `timer` was made by this clock's source: it runs on virtual time.
  bool Owns(const ITimer& timer) const;

  class Timer;

 private:
  friend class Timer;
  qint64 now_ = 0;
  quint64 order_ = 0;
  QList<Timer*> timers_;
};
