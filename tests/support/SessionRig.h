#pragma once
// The modem session on a virtual clock: the session, the host-mode engine
// it starts, an in-memory link and a small scripted modem on the far end,
// with a recording stand-in for the program around them.  Every wait of the
// session advances the clock at once; every send is stamped with the time
// it left, so the order and the gaps of a whole start are exact.  What the
// program would receive while the identification waits for its answers a
// test hands in through `whileIdentifying`.
//
// The scripted modem is the test's own: it answers "VER ##" and
// "SYS SERN" in terminal mode, hears nothing in KISS mode until the KISS
// exit bytes, nothing in host mode until a "JHOST0" frame, nothing at all
// when silent, and goes into host mode on "JHOST4".

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "config/ale/AleSetupAccess.h"
#include "console/hostmode/HmEngine.h"
#include "console/hostmode/PeerReceiver.h"
#include "console/session/KvxSession.h"
#include "support/MemoryLink.h"
#include "support/NullHmHost.h"
#include "support/QtPrinters.h"

// An ALE setup that records what the session asks of it.
class FakeAleSetup final : public IAleSetupAccess {
 public:
  void LoadSetup(const QString& fileName, const QString& myCall) override;
  quint16 AleSetupId() const override { return id; }
  bool AleSap() const override { return sap; }
  void InitialAle(const QByteArray& myCall, bool full, const TAleTermOut& out, const TAleWait& wait) override;
  void DeInitialAle(const TAleTermOut& out, const TAleWait& wait) override;
  void SaveSetupId(const QString& fileName, quint16 newId) override;
  bool AleOn() const override { return aleOn; }
  int TrxTypIndex() const override { return trx; }
  QByteArray GetUsedAleTrx() const override { return trxName; }

  quint16 id = 0;
  bool sap = false;
  bool aleOn = false;
  int trx = 0;
  QByteArray trxName;
  bool throwOnInitial = false;
  QStringList calls;
};

// Holds a received data mode as the connection does in the program.
using TestDataMode = peer::TDataModeHolder;

// The engine's link and terminal receiver are the session; of the other
// roles the rig answers what it records or steers, the rest as NullHmHost.
class SessionRig : public ISessionHost, public NullHmHost {
 public:
  enum class ModemMode { Terminal, Silent, Kiss, HostMode };
  struct Stamped {
    qint64 ms;
    QByteArray data;
  };
  struct LogLine {
    int kind;
    QString text;
  };

  explicit SessionRig(TLinkKind kind = TLinkKind::Serial);
  ~SessionRig() override;

  // ---- the program around the session ----
  std::optional<TLinkConfig> config;  // what the settings give
  TSessionSettings settings;
  bool advLogOn = true;
  bool running = false;        // SetRunState
  bool runBusy = false;        // inside RunSequence
  int runSequences = 0;        // outermost RunSequence calls
  TProStep proStep = psIdle;
  // The radio display as last asked for: "<radio type index> <name>".
  QString radioControl;
  QString ownCall;
  int controlsEnabled = 0;
  int duplexModes = 0;

  // ---- the scripted modem ----
  ModemMode modemMode = ModemMode::Terminal;
  QByteArray model = "B", firmware = "3.21", bios = "1.05", attributes = "AP", serial = "0012345";
  QByteArray ale;                // field 6 of the identification; empty: no ALE
  QByteArray aleAfterTransfer;   // field 6 once "ale mode 0" was heard
  // Raw answers that replace the generated ones.
  std::optional<QByteArray> verAnswer, sernAnswer;
  // Runs once in each identification, as its wait for the answers begins
  // (both questions have gone out): what reaches the program during that
  // wait (lines on a link, lines from the peer layer, a settings change)
  // is handed in here.  Not run again for a wait inside it.
  std::function<void()> whileIdentifying;
  // The link drops (far end) when the modem hears this command.
  QByteArray dropOnCommand;
  FakeAleSetup aleSetup;

  // ---- records ----
  // The virtual time: NullHmHost::nowMs, moved on by every wait.
  QList<Stamped> sends;      // every send through an open link
  QList<Stamped> commands;   // ESC ... CR commands among them
  QStringList heard;         // commands the modem took in terminal mode
  QList<LogLine> logs;
  QStringList calls;         // host calls worth checking, in order
  QList<QByteArray> kvxText;
  int errorBoxes = 0;
  int linksCreated = 0;

  TDeviceData device;
  MemoryLink* link = nullptr;  // the link the session created last
  // The received data mode's owner in the program's place (the connection
  // there): a test puts a mode in it as the connection would hold it.
  TestDataMode dataMode;
  TKvxSession session;
  THmEngine engine;

  // Runs host mode on the virtual clock: a poll step every 200 ms while the
  // poll loop runs, a watchdog tick every 500 ms while the watchdog runs
  // (the scripted modem answers no frame), until `done` holds or `maxMs`
  // have passed; true when it held.
  bool RunHostMode(const std::function<bool()>& done, qint64 maxMs);

  QStringList LogTexts(int kind = -1) const;
  // Index of the first command equal to `command` from the `from`-th on
  // (-1: none).
  int IndexOf(const QByteArray& command, int from = 0) const;
  QList<QByteArray> CommandTexts() const;

  // ---- ISessionHost ----
  std::optional<TLinkConfig> LinkConfig() const override { return config; }
  TSessionSettings SessionSettings() const override { return settings; }
  void RunSequence(const std::function<void()>& body) override;
  void ResetConnection() override { calls << QStringLiteral("ResetConnection"); }
  void SetConnectionOwnCall(const QString& call) override { ownCall = call; }
  void ShowRadioControl(int radioTypeIndex, const QString& radioName) override {
    radioControl = QStringLiteral("%1 %2").arg(radioTypeIndex).arg(radioName).trimmed();
  }
  void SetRunState(bool on) override;
  void ChangeStatePro(TProStep newStep) override { proStep = newStep; }
  void SetDuplexMode() override;
  void EnableRunControls() override { ++controlsEnabled; }
  void StopWatchdog() override { watchdogActive = false; }
  void CutTransfer() override { calls << QStringLiteral("CutTransfer"); }
  // ---- IHmLog ----
  bool HmLogOn() const override { return false; }
  bool AdvLogOn() const override { return advLogOn; }
  bool PrgAnsOn() const override { return false; }
  void AddLogLine(logfmt::TLogKind kind, const QString& text, bool) override { logs << LogLine{kind, text}; }
  void ShowErrorBox(const QString&) override { ++errorBoxes; }
  // ---- IHmViews ----
  void AddKvxText(const QByteArray& text, TRvTextStyleNo) override { kvxText << text; }
  // ---- IHmDevice ----
  std::uint8_t DataChannel() const override { return device.bytDatChn; }
  bool IsHalvikFamily() const override { return session.IsHalvikFamily(); }
  bool HideKvxAns() const override { return session.HideKvxAns(); }
  TDataMode DataMode() const override { return session.DataMode(); }
  // A start restarts the timer: its first tick is 500 ms on.
  void StartWatchdog() override {
    watchdogActive = true;
    watchdogNextTick = nowMs + 500;
  }
  bool watchdogActive = false;
  qint64 watchdogNextTick = 0;
  // ---- IHmConnection ----
  TProStep ProStep() const override { return proStep; }

 private:
  std::unique_ptr<IKvxLink> CreateLink(TLinkKind kind);
  // The session's wait: the identification's arrivals, then the time.
  void Wait(int ms);
  void ModemHears(const QByteArray& bytes);
  void TerminalCommand(const QByteArray& command);
  QByteArray commandBuf_;
  bool inCommand_ = false;
  qsizetype identifyingAt_ = -1;  // the command count when whileIdentifying last ran
};
