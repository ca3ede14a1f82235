#pragma once
// The close/run gate: when the main window may close, what RUN does when it
// is pressed, and how start and stop sequences keep a close from freeing
// the window under them.
//
// A close with the link open presses RUN (the stop; during a stop already
// under way the press does nothing) and then waits, on the one-second close
// timer, until the de-initialisation has ended, at most ten ticks.  A start
// or stop sequence waits inside nested event loops: a close that arrives
// meanwhile is held back and runs once the sequence has unwound.  The gate
// holds no window: it reaches the program through ICloseGateHost, the window
// through ICloseView, and takes its timer from an injected timer source, so
// it runs on a virtual clock in tests.

#include <QString>
#include <functional>
#include <memory>

#include "foundation/ViewTimer.h"

namespace app {

// The program around the gate.
class ICloseGateHost {
 public:
  virtual ~ICloseGateHost() = default;
  // The modem link is open.
  virtual bool LinkOpen() const = 0;
  // A stop is requested and not yet taken up, or the de-initialisation runs.
  virtual bool DeiniPending() const = 0;
  // The text of the notice a close with the link open shows:
  // "%s deinitialization..." with the modem type.
  virtual QString DeiniNotice() const = 0;
  // Presses RUN; with the link open that asks for the stop (nothing while
  // a stop is under way).
  virtual void PressRun() = 0;
  // Saves the window geometry and last-used values (the exit values), if
  // the settings came from settings.ini.  A failure there is the host's to
  // report: closing goes on.
  virtual void SaveSetupExit() = 0;
  // A close step failed; the text is the failure's message.
  virtual void CloseError(const QString& text) = 0;
};

// The window the gate closes; the window plays this role itself.
class ICloseView {
 public:
  virtual ~ICloseView() = default;
  // The pop-up notice.
  virtual void ShowSmartMsg(const QString& message) = 0;
  // Asks the window to close now (its close event comes back to the gate).
  virtual void CloseWindow() = 0;
  // Asks the window to close once the event being handled is over.
  virtual void CloseWindowLater() = 0;
};

// What the window does with a close request.
enum class TCloseDecision {
  cdClose,     // accept: the window closes for good
  cdWait,      // ignore: the de-initialisation runs, the close timer decides
  cdHeldBack,  // ignore: a start or stop sequence runs; the close follows it
};

// What a press of RUN does.
enum class TRunAction {
  raIgnore,       // a start or stop sequence still runs, or a stop is under way
  raStart,        // the modem start
  raStop,         // the stop request, without a question
  raAskThenStop,  // a station is connected: ask first, stop on Yes
};

// Where the console stands when RUN is pressed.
struct TRunSituation {
  bool linkOpen = false;         // the modem link is open
  bool pollLoopRunning = false;  // host mode still runs (a link that dropped
                                 // is still a running console, RUN stops it)
  bool stationConnected = false;  // a station is connected over HF
  bool stopUnderWay = false;     // a stop was asked for (confirmed, or it
                                 // needed no question) and has not ended
};

class TCloseGate {
 public:
  // Ticks of the close timer after which the window closes whatever the
  // modem does (the tenth tick).
  static constexpr int kCloseTicks = 10;
  static constexpr int kCloseTickMs = 1000;

  TCloseGate(ICloseGateHost& host, ICloseView& view, const TTimerSource& timers);
  TCloseGate(const TCloseGate&) = delete;
  TCloseGate& operator=(const TCloseGate&) = delete;

  // ---- closing ----
  // The window is asked to close (by the operator, the system or the gate
  // itself).  The first request of a close runs FormClose.  A close that
  // goes through calls OnClosed: the window is gone for good.
  TCloseDecision CloseRequested();
  std::function<void()> OnClosed;
  // One tick of the close timer.
  void timCloseTimer();
  // The system or the session asks the program to end: no more questions,
  // and the window closes.
  void QueryEndSession();
  // Closing was confirmed by the operator (or not): RUN then stops without
  // asking.
  void SetShutDown(bool on) { bolShutDown = on; }

  // ---- RUN ----
  // A stop once under way is final: a further press neither asks nor calls
  // it off, so a close that presses RUN meanwhile only waits for it.
  TRunAction RunPressed(const TRunSituation& now) const;

  // A start or stop sequence, for as long as the scope lives.  The outermost
  // scope owns it; when it ends, a close that arrived meanwhile goes on.
  class TRunScope {
   public:
    explicit TRunScope(TCloseGate& gate);
    ~TRunScope();
    TRunScope(const TRunScope&) = delete;
    TRunScope& operator=(const TRunScope&) = delete;
    bool Owner() const { return owner_; }

   private:
    TCloseGate& gate_;
    bool owner_;
  };

  // ---- state ----
  bool MainCanClose() const { return bolMainCanClose; }
  int CanCloseTicks() const { return intCanClose; }
  bool ShutDown() const { return bolShutDown; }
  bool RunBusy() const { return bolRunBusy; }
  bool CloseHeldBack() const { return bolCloseDeferred; }
  const ITimer& CloseTimer() const { return *timClose; }

 private:
  void FormClose();
  void FinishRunSequence();

  ICloseGateHost& host_;
  ICloseView& view_;
  std::unique_ptr<ITimer> timClose;  // one-second ticks while a close waits
  bool bolMainCanClose = false;      // the window may close now
  int intCanClose = 0;               // close timer ticks so far, never reset
  bool bolShutDown = false;          // closing without further questions
  bool bolRunBusy = false;           // a start or stop sequence is running
  bool bolCloseDeferred = false;     // a close arrived while it ran
  bool bolCloseStarted = false;      // FormClose has run for this close
};

}  // namespace app
