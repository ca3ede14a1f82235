/*
 * Runs timers on a virtual clock that moves only when Advance is called. Each timer made by
 * Source() registers itself with the clock when built and unregisters when destroyed. Advance
 * repeatedly picks the earliest active timer due by the target time, moves the clock to that
 * moment, schedules the timer's next due time and then calls it. RunEventsUntil alternates Qt
 * event processing with small Advance steps.
 */
#include "support/VirtualTimers.h"

#include <QCoreApplication>

class VirtualTimers::Timer final : public ITimer {
 public:
  explicit Timer(VirtualTimers& clock) : clock_(clock) { clock_.timers_ << this; }
  ~Timer() override { clock_.timers_.removeOne(this); }
  void SetInterval(int ms) override { interval_ = ms; }
  int Interval() const override { return interval_; }
  void Start() override {
    active_ = true;
    // An interval of zero or less still falls due 1 ms later, so Advance always moves forward: at
    // now 10 with interval 0, the timer is due at 11.
    due_ = clock_.now_ + qMax(1, interval_);
    // Each start takes a fresh, higher sequence number, so of two timers due at the same moment
    // the one started earlier fires first.
    order_ = ++clock_.order_;
  }
  void Stop() override { active_ = false; }
  bool IsActive() const override { return active_; }

  VirtualTimers& clock_;
  int interval_ = 0;
  bool active_ = false;
  qint64 due_ = 0;
  quint64 order_ = 0;
};

VirtualTimers::VirtualTimers() = default;

VirtualTimers::~VirtualTimers() {
  // Timers outliving the clock must not reach back into it.
  Q_ASSERT(timers_.isEmpty());
}

TTimerSource VirtualTimers::Source() {
  return [this] { return std::make_unique<Timer>(*this); };
}

bool VirtualTimers::Owns(const ITimer& timer) const {
  for (const Timer* t : timers_)
    if (t == &timer) return true;
  return false;
}

void VirtualTimers::Advance(qint64 ms) {
  const qint64 end = now_ + ms;
  for (;;) {
    Timer* next = nullptr;
    for (Timer* t : timers_)
      if (t->active_ && t->due_ <= end &&
          (next == nullptr || t->due_ < next->due_ || (t->due_ == next->due_ && t->order_ < next->order_)))
        next = t;
    if (next == nullptr) break;
    now_ = next->due_;
    // The next due time is set before OnTimer runs, so a Stop or Start made inside the callback
    // overrides it.
    next->due_ = now_ + qMax(1, next->interval_);
    next->order_ = ++order_;
    if (next->OnTimer) next->OnTimer();
  }
  // A timer's work may itself have waited on this clock (a nested Advance)
  // past `end`: time never runs back.
  now_ = qMax(now_, end);
}

bool VirtualTimers::RunEventsUntil(const std::function<bool()>& done, qint64 maxMs) {
  const qint64 end = now_ + maxMs;
  for (;;) {
    QCoreApplication::processEvents();
    if (done()) return true;
    if (now_ >= end) return false;
    // Steps are at most 5 ms and never pass the limit: with maxMs 12 the clock moves 5, 5, then 2.
    Advance(qMin<qint64>(5, end - now_));
  }
}
