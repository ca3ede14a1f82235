#pragma once
// The modem session: the way from a closed link to host mode and back.  It
// owns the link, opens it with the configuration the settings give, brings
// the modem into a known terminal-mode state, identifies it, checks the ALE
// setup, tries once to recover a modem that does not answer, starts host
// mode and de-initialises the terminal at the end.  It holds no window: it
// talks to the program through ISessionHost and the engine's log and view
// roles, and every wait goes through an injectable clock, so its tests run
// on a virtual clock.  The terminal-mode text is its own: it takes it from
// the engine (IHmTerminalReceiver) and answers the peer layer's questions
// about it (peer::IPeerTerminal) from its own flags.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "console/common/Types.h"
#include "console/hostmode/HmHost.h"
#include "console/hostmode/KvxLink.h"
#include "console/peer/PeerPorts.h"
#include "foundation/ViewTimer.h"

class IAleSetupAccess;
class THmEngine;

// What a start takes from the settings, read when it starts.
struct TSessionSettings {
  QString myCall;
  QString bcId;
  bool kvxAnsOn = false;  // terminal answers of the modem are shown
  // The level and delay commands' values, as typed; sent only when the
  // settings give them.
  bool hasLevels = false;
  QString fska, pska, txd, csd;
  // The program folder (settings_ale.ini, term_startup.ini), with '/'.
  QString appDir;
};

// What a terminal session opens and sends when a caller names it instead
// of the host's settings: the link (none while no access kind is chosen)
// and the modem values.
struct TTerminalConfig {
  std::optional<TLinkConfig> link;
  TSessionSettings settings;
};

// The program around the session.
class ISessionHost {
 public:
  virtual ~ISessionHost() = default;
  // The link configuration of the settings; none while no access kind is
  // chosen.
  virtual std::optional<TLinkConfig> LinkConfig() const = 0;
  virtual TSessionSettings SessionSettings() const = 0;
  // Runs `body` as a start or stop sequence: a close that arrives while it
  // waits is held back until it has ended.  Nested calls just run it.
  virtual void RunSequence(const std::function<void()>& body) = 0;
  // The connection records start afresh (every start).
  virtual void ResetConnection() = 0;
  // The own call of the connection records (host-mode start).
  virtual void SetConnectionOwnCall(const QString& call) = 0;
  // The radio the ALE setup names for the modem to control (its radio
  // type index, 0 for none, and its name); 0 clears the radio display.
  virtual void ShowRadioControl(int radioTypeIndex, const QString& radioName) = 0;
  virtual void SetRunState(bool running) = 0;
  virtual void ChangeStatePro(TProStep step) = 0;
  // Lays out the chat views for the duplex view (the host-mode start has
  // just queued the modem's duplex command).
  virtual void SetDuplexMode() = 0;
  // RUN and SETUP usable again (end of the de-initialisation).
  virtual void EnableRunControls() = 0;
  virtual void StopWatchdog() = 0;
  // Host mode ends (a stop or a lost link): a file still moving is reported
  // as cut, what arrived of it stays in its file, and its display ends; a
  // file handed to SEND FILE whose echo never began gets its result too.
  virtual void CutTransfer() = 0;
};

// How time passes for the session.
struct TSessionClock {
  // Returns after `ms` milliseconds; events run meanwhile.
  std::function<void(int ms)> wait;
  // The current time in UTC (the modem's date and time commands).
  std::function<QDateTime()> utcNow;
  // The timers of the host-mode poll loop's pacer (empty: the event loop's).
  TTimerSource pacerTimers = {};
  // Runs the events that are waiting, without waiting (empty: a clock whose
  // time passes only in `wait` has none to run).
  std::function<void()> pump = {};
  // Milliseconds on a clock that only moves forward at its own pace, whatever
  // happens to the time of day (a time sync, a resume from suspend): what
  // the host-mode engine measures its waits with.  Empty: the UTC time's.
  std::function<qint64()> steadyMs = {};
  // Host-mode start creates the pacer that steps the poll loop on
  // `pacerTimers`; false: whoever owns this clock steps it.
  bool pacer = true;
  // Waits with the program's event loop and the system clock.
  static TSessionClock System();
};

using TLinkFactory = std::function<std::unique_ptr<IKvxLink>(TLinkKind)>;

class TKvxSession final : public IHmLink, public IHmTerminalReceiver, public peer::IPeerTerminal {
 public:
  TKvxSession(ISessionHost& host, IHmLog& log, IHmViews& views, THmEngine& engine, TDeviceData& device,
              TSessionClock clock = TSessionClock::System(), TLinkFactory linkFactory = {},
              peer::IDataModeOwner* dataMode = nullptr);
  ~TKvxSession() override;
  TKvxSession(const TKvxSession&) = delete;
  TKvxSession& operator=(const TKvxSession&) = delete;

  // The operator's ALE setup (none: no ALE check).
  void SetAleSetup(IAleSetupAccess* ale) { ale_ = ale; }
  IAleSetupAccess* AleSetup() const { return ale_; }

  // ---- link ----
  void OpenComLan();
  // Opens with the given configuration (the host-mode start reopens the
  // serial line without its handshake).
  void OpenComLan(const TLinkConfig& config);
  void CloseComLan() override;
  bool ComLanOpen() const;
  void SendComLan(const QByteArray& astrData) override;
  // Sends the text (Windows-1252) and waits 100 ms.
  void SendKvxStrWait(const QString& text);
  // A terminal-mode command: ESC, the command, CR, then the 100 ms wait.
  void SendKvxCmdWait(const QByteArray& command);
  // The link as messages name it: the device path, or host:port.
  QString LinkName() const { return linkConfig_.Name(); }
  // The configuration of the last open.
  const TLinkConfig& LinkConfigInUse() const { return linkConfig_; }
  IKvxLink* Link() const { return link_.get(); }
  // Every chunk the link receives: to the engine's dispatcher.
  void LinkReceived(const QByteArray& bytes);

  // ---- start and stop ----
  // RUN's start: terminal initialisation, one recovery try when no modem
  // answered, host-mode start, running state.  A failure half-way returns
  // to the stopped state.
  void RunKvxStart();
  void InitialKvxTerminal();
  // A terminal session with `config` instead of what the host's settings
  // give (the settings window's tools try a port or a level before it is
  // saved).  It stays in force until this session's de-initialisation has
  // ended, or ends at once when the link did not open; the host's settings
  // are never read meanwhile for the link or the modem values.
  void InitialKvxTerminal(const TTerminalConfig& config);
  // The recovery try: the modem may be in KISS mode or in host mode.
  // True when the modem answered the second initialisation.
  bool RetryKvxInitialisation();
  void InitialKvxHostmode();
  void DeinitialKvxTerminal() override;
  // Returns to the stopped state after a start that failed half-way.
  void AbortRunStart(const QString& reason);

  // ---- identification ----
  void ReadKvxInfo();
  bool IsHalvikFamily() const;

  // ---- terminal receiver ----
  // Terminal-mode text: lines collected for the identification and shown
  // in the terminal view.
  void DoTerminalRx(const QByteArray& astrData);
  void OnTerminalText(const QByteArray& text) override { DoTerminalRx(text); }

  // ---- the peer layer's terminal lines ----
  bool RecKvxAns() const override { return bolRecKvxAns; }
  void AddKvxAnswer(const QByteArray& line) override;
  bool HideKvxAns() const override { return bolHideKvxAns; }

  // ---- state ----
  // The received data mode (terminal, normal, a file moving), asked of its
  // owner: `dataMode` of the constructor (the connection), else the
  // session's own.
  TDataMode DataMode() const { return dataMode_.DataMode(); }
  // The identification's collected terminal lines are forgotten (the
  // program's start and end).
  void ForgetKvxAnswer() { strlKvxAnswer.clear(); }

 private:
  void DoDeinitialKvxTerminal();
  void CheckAleSetup(const TSessionSettings& settings);
  void Info(const QString& text);
  void Error(const QString& text);
  void Ok(const QString& text);
  void AdvInfo(const QString& text);
  void AdvError(const QString& text);
  void AdvOk(const QString& text);
  QString ModemTypText() const;
  void Wait(int ms) { clock_.wait(ms); }
  // The configuration handed in, else the host's.
  std::optional<TLinkConfig> ChosenLinkConfig() const;
  TSessionSettings ChosenSettings() const;

  // Tests read this state through their probe (tests/support/SessionProbe.h).
  friend class TSessionProbe;

  peer::TDataModeHolder ownDataMode_;
  peer::IDataModeOwner& dataMode_;
  bool bolIniTerm = false;    // terminal initialisation in progress
  bool bolDeIniTerm = false;  // terminal de-initialisation in progress
  bool bolHideKvxAns = true;  // terminal answers are not shown
  bool bolRecKvxAns = false;  // terminal lines are collected into strlKvxAnswer
  QStringList strlKvxAnswer;
  QByteArray astrSavRxLine;   // terminal line being assembled

  ISessionHost& host_;
  IHmLog& log_;
  IHmViews& views_;
  THmEngine& engine_;
  TDeviceData& device_;
  TSessionClock clock_;
  TLinkFactory linkFactory_;
  IAleSetupAccess* ale_ = nullptr;
  std::unique_ptr<IKvxLink> link_;
  TLinkConfig linkConfig_;
  std::optional<TTerminalConfig> given_;  // a caller's terminal session
};
