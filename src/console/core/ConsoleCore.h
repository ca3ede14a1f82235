#pragma once
// The console core: the modem session with its link, the host-mode engine,
// the connection state with the peer protocol, the file transfer, the
// device data, the settings record and the ALE setup model with
// settings_ale.ini, connected to each other.  It runs RUN with the stop
// request, SETUP and the ALE window's round (SetupSequence.h), the
// close/run gate and the desktop shutdown's order with its hard stop
// (ShutdownOrder.h), the start-up, the REMOTE and SCAN sequences, the
// operator switches (B, ERR BIN-RX, DUPLEX, ALE ONLY) and the debug
// switches, the program log file and the sound queue.  It holds no widget
// and builds no clock of its own: time comes in through a timer source and
// a session clock, the link through an optional factory, and the window is
// reached only through the view roles handed in (TConsoleViews).
//
// Its parts and flags are private, and so is each of its calls that no
// code outside it makes (tests run those through their probe).  The window
// calls it (the start-up, the settings load and SETUP, RUN, the switches
// and the debug switches, CALL/DISC/CHOV, typed commands and text, SEND
// FILE, the ALE setup, the close, the sound output, the shutdown's wiring)
// and reads what it shows (Settings(), Running(), CurrentStatus()).  Where
// a part owns what another asks for, the part plays that role itself and
// the core only wires the two; the roles the core answers from its own
// state are in CoreRoles.h (TCoreRoles, its one friend besides the tests'
// probe).  For the main window, which only draws them, the core gathers
// the status record (CurrentStatus) and whether a file moves (FileMoving).
// Beside it in this folder: the command line (CmdLine.h), the device
// policy (DevicePolicy.h) and the status model (StatusModel.h).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "config/ModemTest.h"
#include "config/Settings.h"
#include "config/SettingsFile.h"
#include "console/core/CmdLine.h"
#include "console/core/TransferDisplay.h"
#include "console/core/DebugSwitches.h"
#include "console/core/DevicePolicy.h"
#include "console/core/OperatorSwitches.h"
#include "console/core/RemoteScan.h"
#include "console/core/CloseGate.h"
#include "console/core/ShutdownOrder.h"
#include "console/core/ProgramLog.h"
#include "console/core/SetupSequence.h"
#include "console/core/SoundQueue.h"
#include "console/common/Types.h"
#include "console/hostmode/HmEngine.h"
#include "console/peer/AleStatus.h"
#include "console/peer/FileTransfer.h"
#include "console/peer/Macros.h"
#include "console/peer/PeerAdapters.h"
#include "console/peer/PeerProtocol.h"
#include "console/session/KvxSession.h"
#include "console/core/StatusModel.h"
#include "foundation/LogFormat.h"
#include "foundation/ViewTimer.h"

namespace app {

class TCoreRoles;

// The main window's place and size and its chat panels' heights, as the
// exit values keep them.
struct TMainPlacement {
  int left = 0;
  int top = 0;
  int width = 100;
  int height = 100;
  int hQsoIn = 50;
  int hQsoData = 50;
  int hQsoDataD = 50;
};

// The window as the core sees it: what the core shows and what it asks the
// operator; with it the window is the close gate's view (the pop-up notice
// and the close itself), handed to the gate as it is,
// the operator switches' view (their buttons show the core's state) and
// the REMOTE/SCAN sequences' view (the hidden REMOTE and SCAN switches show
// the core's state; CONNECT STATION).
// The peer-facing views (chat and duplex views, notices, call controls,
// transfer display) are the peer layer's own roles.
class IConsoleView : public ICloseView, public IOperatorSwitchView, public IRemoteScanView {
 public:
  virtual ~IConsoleView() = default;
  // A log line for the event list (`toList`) and the log view (`toLogView`).
  virtual void ShowLogLine(logfmt::TLogKind kind, const QDateTime& now, const QString& text, bool toLogView,
                           bool toList) = 0;
  // The program's own error message dialog.
  virtual void MsgError(const QString& text) = 0;
  // The radio status label and information strip.
  virtual void ShowTrxLook(const TTrxLook& look) = 0;
  // The running or stopped look (the core has set its run state already).
  virtual void ShowRunState(const TRunLook& look) = 0;
  // Lays out the chat views for the duplex view.
  virtual void SetDuplexMode() = 0;
  // RUN and SETUP usable or not.
  virtual void EnableRunControls(bool on) = 0;
  // "You are already connected now! ... switch RUN mode off?": true on Yes.
  virtual bool ConfirmStopWhileConnected() = 0;
  // "You are already connected now. ... exit the program?": true on Yes.
  virtual bool ConfirmCloseWhileConnected() = 0;
  // One tick of the main timer: `pollLoopRunning` for the debug panel,
  // `localNow` for the clock.
  virtual void MainTick(bool pollLoopRunning, const QDateTime& localNow) = 0;
  // A settings load reached the core: the window shows what it takes of
  // the record (its geometry, panels, fonts, the his-call edit) and of the
  // modem choice (lamps and edits).
  virtual void ShowSettings(const TSettings& settings, const TModemChoice& modem) = 0;
  // Where the main window stands now and its chat panels' heights (the
  // exit values).
  virtual TMainPlacement MainPlacement() const = 0;
  // The start-up shows the main window (not when it starts in the tray).
  virtual void ShowWindow() = 0;
};

// Every role the window plays for the core.
struct TConsoleViews {
  IConsoleView& console;
  IHmViews& hm;
  peer::IPeerViews& peer;
  peer::IPeerNotices& notices;
  peer::IPeerCallControls& calls;
  peer::IAleLamps& aleLamps;
  peer::ITransferWindow& transferWindow;
  ITransferDisplayView& transferDisplay;
};

// Where the core's time and link come from: the program's event loop, the
// system clock and the real links unless a test hands in others.
struct TConsoleTime {
  TTimerSource timers;
  TSessionClock clock;
  TLinkFactory links;  // empty: the real serial and telnet links
};

// The core keeps the program log and its switches: it is the log of the
// host-mode engine, the session and the peer session itself.  It is the
// close gate's host too: RUN, the link, the stop that a close waits for and
// the exit values' save are its own.
class TConsoleCore final : public IHmLog, public peer::IPeerLog, private ICloseGateHost {
 public:
  // `args`: the command-line arguments without the program name;
  // `appDir`: the program folder with its trailing separator.
  TConsoleCore(const QStringList& args, const QString& appDir, const TConsoleViews& views, TConsoleTime time);
  ~TConsoleCore();
  TConsoleCore(const TConsoleCore&) = delete;
  TConsoleCore& operator=(const TConsoleCore&) = delete;

  // The main timer and the scan-accept release start: the core runs from
  // here on (its folders exist, and the call controls show the idle step,
  // from its creation).
  void Start();
  // The program's start-up, once its windows exist and the settings are
  // loaded: the main window shows (unless it starts in the tray), the
  // stopped look shows and the start-up timer runs (its end enables RUN
  // and runs the command line).
  void StartUp();
  // The main window is shown (by the program, not by the window system
  // restoring it): the host-mode log follows the loaded settings and says
  // so when it is on.  A start in the tray never shows the window, so its
  // host-mode log stays off.
  void WindowShown();
  // The program ends: the result of a file transfer still under way, the
  // shutdown line, the log file closed, the queues emptied.
  void Shutdown();

  // ---- logs ----
  void AddLogLine(logfmt::TLogKind kind, const QString& text, bool noList) override;
  void AddLogLine(logfmt::TLogKind kind, const QString& text) override { AddLogLine(kind, text, false); }
  bool HmLogOn() const override { return lobOutHm; }
  bool AdvLogOn() const override { return settings_.bolAdvLogOn; }
  bool PrgAnsOn() const override { return settings_.bolPrgAnsOn; }
  void SetLogWinOut(bool on) override { bolLogWinOut = on; }
  void AddLogInfo(const QString& text) { AddLogLine(logfmt::lkInfo, text, false); }
  void AddLogError(const QString& text) { AddLogLine(logfmt::lkError, text, false); }
  void AddLogAdvice(const QString& text) { AddLogLine(logfmt::lkAdvice, text, false); }
  void AddLogOk(const QString& text) { AddLogLine(logfmt::lkOk, text, false); }

  // ---- sounds ----
  void PlayNextWave() { waveQueue.PlayNextWave(); }
  // A sound output exists: the queue plays its sounds only then.
  void SetSoundCard(bool present) { bolSoundCard = present; }

  // ---- debug switches (DebugSwitches.h) ----
  // The engine's flag behind the debug switch `name` ("down" is true); a
  // name no switch has throws std::invalid_argument.
  bool DebugSwitchOn(const QString& name) const;
  void SetDebugSwitch(const QString& name, bool down);

  // ---- settings ----
  // Reads settings.ini with its checks and the autostart entry
  // (TSettingsFile::Load; a refused broadcast id shows in the error message
  // dialog) and takes the record as a settings load (SettingsLoaded): the
  // program's first load, and SETUP's reload.  From the first on, a close
  // writes the exit values.
  void LoadSettings();
  // The modem session as the settings window's tools use it.
  IModemTerminal& ModemTerminal();

  // ---- SETUP and the ALE setup ----
  // SETUP pressed: the round of RunSetupSequence on the settings window
  // with settings.ini (the exit values, the edited record on OK, the
  // reload); each failure is logged and shown in the error box.
  void SetupClick(ISettingsDialog& dialog);
  // The ALE setup model the ALE window edits; the core keeps it with
  // settings_ale.ini, and the modem start transfers it.
  TAleSetup& AleSetup() { return aleSetup_.Setup(); }
  // The ALE window's round (TAleSetupFile::Edit) with `myCall` as the own
  // call: `edit` shows the window, true on OK; OK saves the file.
  bool EditAleSetup(const QString& myCall, const std::function<bool()>& edit);

  // ---- RUN, start-up, close ----
  // RUN pressed: start, stop, or (a station is connected) ask and stop;
  // nothing while a stop is under way.
  void RunClick();
  // The running or stopped state: kept, and its look shown.
  void SetRunState(bool running);
  // Host mode runs and takes data: the poll loop runs, the link has not
  // been lost and no stop is under way.  SEND FILE is offered only then.
  bool HostModeRunning() const;
  // A stop is under way: the poll loop still runs, to leave host mode.
  bool HostModeStopping() const;
  void ChangeStatePro(TProStep step) { con.ChangeStatePro(step); }
  // The operator's close (the title bar's close button): with a station
  // connected it asks once (not while a stop is under way); true when the
  // window is to close, and from a Yes on RUN stops without asking.
  bool CloseClicked();
  // Radio-control records waiting to go out.  Radio control is off in this
  // build: none are ever queued.
  int TrxRecordsQueued() const { return 0; }
  // The modem type as messages name it ("KVX" once a start has opened the
  // link, empty before).
  QString ModemTypeText() const;

  // ---- chat and calls ----
  // A command typed in the command window: to the command queue without
  // echo, its answer to the answer window.
  void QueueTypedCommand(std::uint8_t channel, const QByteArray& command);
  // Text the input editor hands over: to the data queue in Windows-1252.
  void SendTypedText(const QString& text);
  // Pasted text: to the peer as one piece.
  void SendPastedText(const QString& text);
  // The RX performance counter starts afresh.
  void ResetRxPerformance();

  // ---- the status group ----
  // The status record of the engine, the connection, the session's link,
  // the file transfer and the device data as they stand now, for the
  // window to put onto its controls.  The connection's receive speed is
  // brought up to date on the way.
  TStatusView CurrentStatus();
  // A file moves: the received data mode is a binary transfer.  The window
  // paces its status refreshes while this holds.
  bool FileMoving() const { return con.DataMode() == dmBinTx || con.DataMode() == dmBinRx; }

  // Runs `action`, as a timer, a button or a callback does: a failure
  // becomes an error line in the log, never an exception that leaves
  // through the event loop.  False when it failed.
  template <typename F>
  bool Guarded(F&& action) {
    try {
      std::forward<F>(action)();
      return true;
    } catch (const std::exception& e) {
      AddLogError(QString::fromLocal8Bit(e.what()));
      return false;
    }
  }

  // ---- what the window shows and hands on ----
  // The settings as last loaded.
  const TSettings& Settings() const { return settings_; }
  // The program folder, with its trailing separator.
  const QString& AppDir() const { return strAppDir; }
  // RUN is down: the modem session runs (or starts).
  bool Running() const { return bolRunning; }
  // B, ERR BIN-RX, DUPLEX and ALE ONLY: what their buttons show, and a
  // click on one.
  bool SwitchDown(TOperatorSwitch sw) const { return switches.Down(sw); }
  void ClickSwitch(TOperatorSwitch sw) { switches.Click(sw); }
  // The hidden REMOTE and SCAN switches.
  bool RemoteDown() const { return remoteScan.RemoteDown(); }
  bool ScanDown() const { return remoteScan.ScanDown(); }
  void ClickRemote() { remoteScan.ClickRemote(); }
  void ClickScan() { remoteScan.ClickScan(); }
  // CALL, DISC and CHOV pressed, and Enter in the his-call edit.
  void CallClick() { con.mbtnCallClick(); }
  void DisconnectClick() { con.mbtnDiscClick(); }
  void ChangeoverClick() { con.mbtnChovClick(); }
  void HisCallEnter() { con.HisCallEnter(); }
  // Each change of the his-call edit and of the ALE AMD message edit.
  void HisCallEdited(const QString& text) { con.HisCallEdited(text); }
  void AmdMessageEdited(const QString& text) { con.AmdMessageEdited(text); }
  // SEND FILE with the file the operator chose (empty: none chosen).
  void SendFileClick(const QString& path) { ft.mbtnSendFileClick(path); }
  // The window is asked to close: the close gate decides.
  TCloseDecision CloseRequested() { return closeGate.CloseRequested(); }
  // The sound output the queue plays on (null: none, the window is gone).
  void SetSoundPlayer(IWaveOut* player) { waveQueue.SetPlayer(player); }
  // The desktop's shutdown: what ends before the main window closes (the
  // settings window's modem tools), and how the program ends.
  void WireShutdown(std::function<void(std::function<void()> then)> endToolsFirst,
                    std::function<void()> onEnd);
  // The desktop asks the program to end.
  void RequestShutdown() { shutdown.Request(); }

 private:
  // The one class that sees the inside for tests (tests/support).
  friend class TCoreProbe;
  // The roles the core plays for its parts (CoreRoles.h): they answer from
  // the core's state.
  friend class TCoreRoles;

  TTimerSource timerSource;
  TSessionClock sessionClock;
  TConsoleViews views_;
  QStringList strlArgs;

  // The settings as last loaded: every reader of a setting reads it here.
  TSettings settings_;
  TDeviceData DeviceData;
  QString strAppDir;          // the program folder, with its separator
  // settings.ini and the autostart entry; a refused value of a load shows
  // in the error message dialog.
  TSettingsFile settingsFile_;
  bool lobOutHm = false;      // host-mode log lines on
  bool bolLogWinOut = false;  // log lines also to the log view
  bool bolRunning = false;
  TCmdLineData CmdLineData;

  TProgramLog programLog;
  // The main timer: one tick a second (connection time-out, the debug
  // panel and clock, the next sound).
  TWindowTimer timMain{timerSource, 1000};
  TSoundQueue waveQueue{timMain.Timer(), [this] { return SoundSetup(); }};
  TWindowTimer timStartup{timerSource, 5000};
  // Four ticks make the 2 s after which a frame is repeated.
  TWindowTimer timWatchdog{timerSource, kHmWatchdogTickMs};
  // One shot, a second after the start: "%W1" queued.
  TWindowTimer timScanAcceptRelease{timerSource, 1000, true};
  // The scan timer; the scan dwell counts its ticks.
  TWindowTimer timScan{timerSource, 1000};

  // The ALE setup and its file; before the session that transfers it.
  // Its errors show in the error box.
  TAleSetupFile aleSetup_{strAppDir + QStringLiteral("settings_ale.ini"), [this](const QString& message) {
                            if (!bolViewsGone) views_.hm.ShowErrorBox(message);
                          }};
  // The roles the core plays itself (CoreRoles.h); before the parts that
  // take them.
  std::unique_ptr<TCoreRoles> roles_;

  TCloseGate closeGate{*this, views_.console, timerSource};
  // The desktop's shutdown: the close without asking and the hard stop.
  TShutdownOrder shutdown{closeGate, timerSource};
  // B, ERR BIN-RX, DUPLEX and ALE ONLY: their state, which the peer layer
  // reads and the window's buttons show.
  TOperatorSwitches switches{views_.console};
  peer::TPeerUtcClock peerClock{sessionClock.utcNow};
  // The status figures; the transfer display resets and reads its
  // transfer percentage.
  TStatusModel statusModel;
  TFileTransferDirections transferDirections_{ft};
  // Which transfer the progress bar and the speed panel follow, and the
  // transfer speed on its 1 s timer; the file transfer reports to it.
  TTransferDisplayModel transferDisplay;
  peer::TFileTransfer ft;
  // Queues its commands and data into the engine `hm` and hands terminal
  // lines to the session, both declared below: it is given them by
  // reference and calls neither while it is built.
  peer::TPeerSession peerSession;
  // The connection: its record `con.ConData()` (read-only: only the
  // connection's operations change it), its step `con.ProStep()`, the
  // received data mode `con.DataMode()` (the session asks and tells the
  // connection) and the no-operation count `con.SecondsWithoutData()`.
  peer::TConState& con = peerSession.con;
  TKvxSession session;
  // Reads the modem's ALE status objects; before the engine, which hands it
  // the link-status texts.
  peer::TAleStatus ale;
  THmEngine hm;
  TRemoteScan remoteScan;

  const TConsoleViews& Views() const { return views_; }
  void AddProgramLogFile(const QString& text) { programLog.AddLine(text); }
  // The advanced lines: written only while advanced logging is on.
  void AddAdvLogInfo(const QString& text);
  void AddAdvLogError(const QString& text);
  void AddAdvLogAdvice(const QString& text);
  void AddAdvLogOk(const QString& text);
  // A settings load: the record, the scan dwell, the log file, the modem
  // and link choice.  `readError` is why settings.ini could not be read.
  // The modem choice is returned for the window's lamps and edits.
  TModemChoice ApplySettings(const TSettings& settings, const QString& readError);
  // A settings load of the record LoadSettings has read: the record is
  // applied (ApplySettings), the call controls go back to the idle step,
  // the window shows the record and the command line is noted.  The
  // duplex command is queued by the host-mode start, not by a load: the
  // start would only throw it away.
  void SettingsLoaded(const TSettings& settings, const QString& readError);
  // A station is connected (RUN and a close ask before they stop it).
  bool KvxHfConnected() const { return con.KvxHfConnected(); }
  // A stop was asked for (confirmed, or it needed no question) and has not
  // ended: host mode is being left or the terminal reset after it runs.
  // It is final: RUN does nothing meanwhile and stays off, and a close
  // asks nothing and waits for it.
  bool StopUnderWay() const;
  // (Re)opens log/Program.log for appending, at each settings load; a
  // failure is told in the error message dialog.
  void CreateProgramLogFile();
  // After the first settings load: command-line arguments are noted once,
  // and RUN and SETUP wait for the start-up timer.
  void NoteCommandLine();
  // The main timer's tick and the start-up timer's end.
  void timMainTimer();
  void timStartupTimer();
  // The exit values as they stand: the main window's placement, the
  // his-call the connection holds, DUPLEX.
  TExitSettings ExitValues() const;
  // Writes them into settings.ini, Tray as it was read (before SETUP, and
  // at a close).  Raises platform::PlatformError when the file cannot be
  // written.
  void SaveExitValues();
  // Where the sounds are and whether they play.
  TSoundSetup SoundSetup() const;
  // What the macros of welcome.txt and goodbye.txt read.
  TMacroContext MacroContext() const;
  // The product as the handshake line names it.
  static peer::TPeerIdentity PeerIdentity();
  // ---- ICloseGateHost ----
  bool LinkOpen() const override { return session.ComLanOpen(); }
  bool DeiniPending() const override { return hm.StopPending(); }
  // The notice text of a close that waits for the de-initialisation.
  QString DeiniNotice() const override;
  void PressRun() override { RunClick(); }
  // Only once the settings came from settings.ini; a failure is logged.
  void SaveSetupExit() override;
  void CloseError(const QString& text) override { AddLogError(text); }
  // What the status model computes the status record from.
  TStatusInput StatusInput() const;
  // The stop goes ahead (confirmed, or no question was due): the poll loop
  // is asked to leave host mode, the rest of a file being sent leaves the
  // data queue (a typed line and the changeover still go out first), and
  // SEND FILE is no longer offered.
  void StopHostMode();
  bool bolSoundCard = false;     // a sound output exists
  bool bolViewsGone = false;     // after Shutdown: log lines reach no view
  bool bolCmdLineHandled = false;  // the command-line note has been given
  // settings.ini has been loaded (LoadSettings has run to its end).  Until
  // then the record is the defaults or a test's, not the operator's: a
  // close that wrote the exit values (Tray with them) would put them over
  // the operator's file.
  bool bolSettingsLoaded = false;
};

}  // namespace app
