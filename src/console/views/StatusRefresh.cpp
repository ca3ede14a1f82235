#include "console/views/StatusRefresh.h"

TStatusRefresh::TStatusRefresh(const TTimerSource& timers, std::function<void()> refresh,
                               std::function<bool()> coalesce)
    : timer_(timers ? timers() : CreateQtTimer()), refresh_(std::move(refresh)), coalesce_(std::move(coalesce)) {
  timer_->SetInterval(kIntervalMs);
  timer_->OnTimer = [this] { Tick(); };
}

void TStatusRefresh::Request() {
  if (running_) {
    // Asked again while redrawing: once more, at the end of the interval.
    pending_ = true;
    if (!timer_->IsActive()) timer_->Start();
    return;
  }
  if (!coalesce_ || !coalesce_()) {
    // Nothing moves fast: every change shows at once, and a burst that
    // starts later is not held back by an interval begun before.
    timer_->Stop();
    Run();
    return;
  }
  if (timer_->IsActive()) {
    pending_ = true;
    return;
  }
  Run();
  timer_->Start();
}

void TStatusRefresh::Flush() {
  timer_->Stop();
  if (pending_) Run();
}

void TStatusRefresh::Tick() {
  if (!pending_) {
    // A whole interval without a request: the next one runs at once.
    timer_->Stop();
    return;
  }
  Run();  // the timer goes on: the next interval has begun
}

void TStatusRefresh::Run() {
  pending_ = false;
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } running(running_);
  if (refresh_) refresh_();
}
