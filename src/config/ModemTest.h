#pragma once
// The settings window's two modem tools, without the window:
// - the test transmission keys the transmitter in FSK or PSK mode so that
//   the operator can set the audio level while it sends; a changed level is
//   sent at the next tick, and the test ends by itself ten seconds after the
//   level was last sent;
// - the modem information reads the modem's identification and puts a
//   short text about it on the clipboard and into ModemInfo.txt.
// Both open the link and initialise the modem in terminal mode as RUN does,
// and both end with the terminal de-initialisation.  The modem session is
// reached through IModemTerminal, the window through IModemTestView, and
// the test tick through an injectable timer.

#include <QByteArray>
#include <QString>
#include <memory>

#include "config/Settings.h"
#include "foundation/ViewTimer.h"

enum class TTestMode { Fska, Pska };

// The modem as the identification has just described it (Windows-1252).
struct TModemIdent {
  QByteArray model, serial, bios, firmware, myCall, bcId;
};

// The modem session as the tools use it (the main window implements it).
class IModemTerminal {
 public:
  virtual ~IModemTerminal() = default;
  // Opens the link, initialises and identifies the modem and leaves it in
  // terminal mode, with the link and modem values of `settings` (as the
  // settings window shows them) until DeinitialKvxTerminal has ended; the
  // program's loaded settings are neither read for them nor changed.  On a
  // failure it logs the reason and leaves the link closed.
  virtual void InitialKvxTerminal(const TSettings& settings) = 0;
  virtual bool ComLanOpen() const = 0;
  // Raw output; dropped while the link is closed.
  virtual void SendComLan(const QByteArray& data) = 0;
  // Ends terminal mode and closes the link.
  virtual void DeinitialKvxTerminal() = 0;
  virtual TModemIdent ModemIdent() const = 0;
  virtual void LogInfo(const QString& text) = 0;
  virtual void LogOk(const QString& text) = 0;
  virtual void LogError(const QString& text) = 0;
};

// The settings window's side.
class IModemTestView {
 public:
  virtual ~IModemTestView() = default;
  // The settings as the window shows them now.
  virtual TSettings CurrentSettings() const = 0;
  // The level edit's value (mV).
  virtual int Level(TTestMode mode) const = 0;
  // The keyboard focus to the level edit (Page Up and Down change it).
  virtual void FocusLevel(TTestMode mode) = 0;
  // The switches and buttons show the tools' state again.
  virtual void Refresh() = 0;
  virtual void CopyToClipboard(const QString& text) = 0;
  virtual void ShowInfo(const QString& text) = 0;
  virtual void ShowError(const QString& text) = 0;
};

class TModemTest {
 public:
  // `appDir`: the program folder (ModemInfo.txt), with a trailing '/'.
  TModemTest(IModemTerminal& terminal, IModemTestView& view, const QString& appDir,
             TTimerSource timers = QtTimerSource());
  ~TModemTest();
  TModemTest(const TModemTest&) = delete;
  TModemTest& operator=(const TModemTest&) = delete;

  // A click on a test switch; `down` is the state the switch changed to.
  void SwitchClick(TTestMode mode, bool down);
  // A level edit (or the LAN port edit) changed: sent at the next tick
  // while a test runs.
  void LevelChanged();
  // The test tick, every 500 ms while a test runs.
  void timTxTimer();
  // The settings window is about to close: a test that is on is ended.
  void CloseQuery();
  // "Copy modem information to clipboard...".
  void CopyModemInfo();

  // ---- state the window shows ----
  bool On(TTestMode mode) const { return mode == TTestMode::Fska ? bolFskaOn : bolPskaOn; }
  // A start, stop or the modem information is running: the window's OK,
  // Cancel and close wait for it.
  bool Busy() const { return intBusy > 0; }
  bool SwitchEnabled(TTestMode mode) const;
  // "Copy modem information..." and "Show ALE settings dialog...".
  bool InfoButtonsEnabled() const;
  bool TimerRunning() const { return timTx->IsActive(); }

  // The six lines of the modem information, each ended by CR LF.
  static QByteArray ModemInfoText(const TModemIdent& ident, const TSettings& settings);
  QString ModemInfoFileName() const { return strAppDir + QStringLiteral("ModemInfo.txt"); }

  bool bolNewTx = false;  // a level waits to be sent
  int intTxTime = 0;      // ticks since the level was last sent

  // Runs each time the tools become idle (a close held back goes on).
  std::function<void()> OnIdle;

 private:
  void TurnOn(TTestMode mode);
  void TurnOff(TTestMode mode);
  void SendLevel(TTestMode mode);
  void Send(const QByteArray& command);
  void EndBusy();
  bool& OnFlag(TTestMode mode) { return mode == TTestMode::Fska ? bolFskaOn : bolPskaOn; }

  IModemTerminal& terminal_;
  IModemTestView& view_;
  QString strAppDir;
  std::unique_ptr<ITimer> timTx;
  bool bolFskaOn = false;
  bool bolPskaOn = false;
  int intBusy = 0;
};
