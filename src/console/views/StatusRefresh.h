#pragma once
// When the status group is redrawn.  The engine, the connection and the
// transfer ask for a refresh whenever something they show changes; while
// a file moves that is every echo and every received item, a hundred times
// a second at fast polling, and each refresh repaints the counters, the
// bars and the lamps.  While the asker says so (a file moves), requests
// are coalesced: the first runs at once, the ones that follow within the
// refresh interval become one refresh at its end, so the status is redrawn
// at most four times a second and never shows a state older than the
// interval.  Otherwise every request runs at once, as before.

#include <functional>
#include <memory>

#include "foundation/ViewTimer.h"

class TStatusRefresh {
 public:
  static constexpr int kIntervalMs = 250;

  // `refresh` redraws the status; `coalesce` tells whether requests are
  // coalesced now.  The interval runs on a timer from `timers`.
  TStatusRefresh(const TTimerSource& timers, std::function<void()> refresh, std::function<bool()> coalesce);
  TStatusRefresh(const TStatusRefresh&) = delete;
  TStatusRefresh& operator=(const TStatusRefresh&) = delete;

  // Something shown has changed.
  void Request();
  // A refresh still owed runs now (the last figures of a transfer that
  // ends must show before the display leaves the transfer), and the next
  // request runs at once.
  void Flush();
  // A request is waiting for the end of the interval.
  bool Pending() const { return pending_; }

 private:
  void Run();
  void Tick();

  std::unique_ptr<ITimer> timer_;
  std::function<void()> refresh_;
  std::function<bool()> coalesce_;
  bool pending_ = false;
  bool running_ = false;  // inside `refresh_`
};
