#pragma once
// The pacer of the poll loop: waits 10 ms while fast polling and 200 ms
// otherwise, then runs one poll step, and again.  It lives on the main
// thread as a precise single-shot timer that is armed anew after each step,
// so a step never overlaps the next and nothing spins while it waits.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class TPollHostmode : public QObject {
  Q_OBJECT
 public:
  static constexpr int kFastMs = 10;
  static constexpr int kSlowMs = 200;

  explicit TPollHostmode(QObject* parent = nullptr);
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

  QTimer timer_;
  bool bolRunning = false;
  bool inStep_ = false;
  bool stopRequested_ = false;
};
