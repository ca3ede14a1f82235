#pragma once
// The pacer of the poll loop: waits 10 ms while fast polling and 200 ms
// otherwise, then runs one poll step, and again.  It lives on the main
// thread as a precise single-shot timer that is armed anew after each step,
// so a step never overlaps the next and nothing spins while it waits.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "foundation/ViewTimer.h"

class TPollHostmode : public QObject {
  Q_OBJECT
 public:
  static constexpr int kFastMs = 10;
  static constexpr int kSlowMs = 200;

  // The waits run on a timer from `timers` (empty: the event loop's).
  explicit TPollHostmode(const TTimerSource& timers = {}, QObject* parent = nullptr);
  ~TPollHostmode() override;

  // Logs the start and arms the first wait.  Set the callbacks before.
  void Start();
  // Stop request: no further step runs.  Called from inside a step, the
  // pacer ends once that step has returned.
  void Terminate();

  void SetFast(bool fast) { FbolFast = fast; }
  int CurrentWaitMs() const { return FbolFast ? kFastMs : kSlowMs; }
  bool IsRunning() const { return bolRunning; }

  bool FbolFast = false;
  std::function<void(const QString&)> OnLogInfo;
  std::function<void(const QString&)> OnLogError;
  std::function<void()> DoOnPolling;

 Q_SIGNALS:
  void finished();

 private:
  void Tick();
  void Finish();

  std::unique_ptr<ITimer> timer_;
  void Arm();
  bool bolRunning = false;
  bool inStep_ = false;
  bool stopRequested_ = false;
};
