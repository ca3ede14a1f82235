// The console core without a window: what the core itself decides about
// its log lines, the close/run gate, RUN, the start-up and the command
// line, the run look, the scan timer, a settings load and the main timer.
// Every role of the window is a recording stand-in, time runs on virtual
// timers with a session clock on them, and the link is an in-memory one.
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "config/ale/AleSetup.h"
#include "config/ale/AleTransfer.h"
#include "console/core/ConsoleCore.h"
#include "foundation/MyCrc.h"
#include "platform/IniFile.h"
#include "platform/Platform.h"
#include "support/MemoryLink.h"
#include "support/ModemEmulator.h"
#include "support/QtPrinters.h"
#include "support/ScopedTimeZone.h"
#include "support/VirtualTimers.h"
#include "support/CoreProbe.h"
#include "support/SessionProbe.h"
#include "support/HmProbe.h"
#include "support/RemoteScanProbe.h"

using app::ITransferDisplayView, app::TCloseDecision, app::TRunLook, app::TStatusView, app::TTransferDisplay,
      app::TTrxLook;

namespace {

const QDateTime kStartUtc(QDate(2026, 5, 6), QTime(7, 8, 9), QTimeZone::utc());

// Every role the window plays for the core, writing down what reaches it.
class RecordingViews final : public app::IConsoleView,
                             public IHmViews,
                             public peer::IPeerViews,
                             public peer::IPeerNotices,
                             public peer::IPeerCallControls,
                             public peer::IAleLamps,
                             public peer::ITransferWindow,
                             public ITransferDisplayView {
 public:
  struct Shown {
    logfmt::TLogKind kind;
    QDateTime at;
    QString text;
    bool toLogView;
    bool toList;
  };

  app::TConsoleCore* core = nullptr;  // the first show reports back to it

  QList<Shown> lines;
  // The order in which the window was told things: "log <text>", "run
  // controls on|off", "call controls", "settings <my call>", "show window",
  // "run look <caption>".
  QStringList order;
  QList<std::pair<TSettings, app::TModemChoice>> settingsShown;
  QStringList smartMsgs, errorBoxes, msgErrors;
  QList<bool> runControls;  // every EnableRunControls, in order
  QList<TRunLook> looks;
  QList<TTrxLook> trxLooks;
  QList<QDateTime> mainTicks;
  peer::TCallControls controls;  // as last shown
  int closeNow = 0, closeLater = 0, confirms = 0, closeQuestions = 0, statusUpdates = 0;
  // Saves of the exit values: each reads where the main window stands.
  mutable int saves = 0;
  bool confirmAnswer = true;
  bool editorTyped = false;  // the input editor holds a line not yet sent
  bool sendFileEnabled = true;
  int enters = 0;
  QString hisCallShown;  // what the his-call edit shows
  app::TMainPlacement placement;  // where the main window stands
  QList<bool> remoteShown, scanShown;  // the hidden switches' states as shown
  QList<std::pair<app::TOperatorSwitch, bool>> switchesShown;
  QByteArray chatText, duplexText;  // what reached the chat and the duplex view  // B, ERR BIN-RX, DUPLEX, ALE ONLY as shown
  std::function<void()> onMainTick;

  QStringList Texts(int kind = -1) const {
    QStringList out;
    for (const Shown& l : lines)
      if (kind < 0 || l.kind == kind) out << l.text;
    return out;
  }

  // ---- app::IConsoleView ----
  void ShowLogLine(logfmt::TLogKind kind, const QDateTime& now, const QString& text, bool toLogView,
                   bool toList) override {
    lines << Shown{kind, now, text, toLogView, toList};
    order << QStringLiteral("log ") + text;
  }
  void MsgError(const QString& text) override { msgErrors << text; }
  void ShowSmartMsg(const QString& message) override { smartMsgs << message; }
  void ShowTrxLook(const TTrxLook& look) override { trxLooks << look; }
  void ShowRunState(const TRunLook& look) override {
    looks << look;
    order << QStringLiteral("run look ") + look.runCaption;
  }
  void SetDuplexMode() override {}
  void EnableRunControls(bool on) override {
    runControls << on;
    order << (on ? QStringLiteral("run controls on") : QStringLiteral("run controls off"));
  }
  bool ConfirmStopWhileConnected() override {
    ++confirms;
    return confirmAnswer;
  }
  bool ConfirmCloseWhileConnected() override {
    ++closeQuestions;
    return confirmAnswer;
  }
  void MainTick(bool, const QDateTime& localNow) override {
    mainTicks << localNow;
    if (onMainTick) onMainTick();
  }
  void ShowSettings(const TSettings& settings, const app::TModemChoice& modem) override {
    settingsShown << std::pair{settings, modem};
    order << QStringLiteral("settings ") + settings.strMyCall;
  }
  app::TMainPlacement MainPlacement() const override {
    ++saves;
    return placement;
  }
  // As the main window does: showing it reports its show to the core.
  void ShowWindow() override {
    order << QStringLiteral("show window");
    core->WindowShown();
  }
  void CloseWindow() override { ++closeNow; }
  void CloseWindowLater() override { ++closeLater; }
  void ShowRemoteDown(bool down) override { remoteShown << down; }
  void ShowScanDown(bool down) override { scanShown << down; }
  void ShowSwitchDown(app::TOperatorSwitch sw, bool down) override { switchesShown << std::pair{sw, down}; }
  void SetCallEnabled(bool) override {}

  // ---- IHmViews ----
  void ShowNewInfo(const QByteArray&) override {}
  void AddKvxText(const QByteArray& text, TRvTextStyleNo) override { chatText += text; }
  void SetStatusLabels(const QString&, const QString&) override {}
  void ShowMonitorText(const QString&) override {}
  void Beep() override {}
  void ShowErrorBox(const QString& text) override { errorBoxes << text; }
  void StatusChanged() override { ++statusUpdates; }
  void DebugSwitchesChanged() override {}
  void SetLinkStatusLabel(const QString&) override {}

  // ---- peer::IPeerViews ----
  void AddDuplexText(const QByteArray& text, TRvTextStyleNo) override { duplexText += text; }

  // ---- peer::IPeerNotices ----
  void ShowSmartConMsg(const QString&, const QString&, const QString&) override {}
  void ShowUserInfo(const QString&, THmGlow) override {}
  void HideUserInfo() override {}
  bool MsgConfirm(const QString&) override { return false; }
  void MsgInfo(const QString&) override {}

  // ---- peer::IPeerCallControls ----
  void ShowCallControls(const peer::TCallControls& c) override {
    controls = c;
    order << QStringLiteral("call controls");
  }
  void SetHisCallCaption(const QString&) override {}
  void ResetProgress(bool) override {}
  void SetHisCallText(const QString& text) override { hisCallShown = text; }

  // ---- peer::IAleLamps ----
  void ShowAleStates(const peer::TAleStates&) override {}
  void SetAleLinkedGlow(TGlowState) override {}

  // ---- peer::ITransferWindow ----
  bool EditorLineTyped() const override { return editorTyped; }
  void PressEnterInEditor() override {
    ++enters;
    editorTyped = false;
  }
  void SetSendFileEnabled(bool on) override { sendFileEnabled = on; }
  void ShowErrorBoxLater(const QString& message) override { errorBoxes << message; }

  // ---- ITransferDisplayView ----
  void ShowProgress(qint32, qint32, THmGlow) override {}
  void ShowProgressPosition(qint32) override {}
  void ShowPercent(const QString&) override {}
  void ResetSpeedPanel(int) override {}
  void ShowSpeedPanel(bool shown) override { speedPanelShown = shown; }
  void DropTrailingEmptyLines() override {}
  void FlushStatus() override {}
  void ShowElapsed(const QString&) override {}
  void ShowRemaining(const QString&, const QString&) override {}
  void ChartMarker(int, int, int, int) override {}
  void ShowSpeeds(const QString&, const QString&, const QString&) override {}
  bool speedPanelShown = false;
};

class ConsoleCoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  void TearDown() override {
    if (core_) Drive(*core_).hm.HaltPollLoop();
  }

  // The core with the program folder in a temporary folder; every session
  // wait advances the virtual timers (and runs `duringWait_` once).  The
  // link answers nothing, so no start reaches host mode; the poll loop a
  // test starts itself has no pacer.
  app::TConsoleCore& Make(const QStringList& args = {}) {
    app::TConsoleTime time{
        vt_.Source(),
        TSessionClock{[this](int ms) {
                        vt_.Advance(ms);
                        if (duringWait_) std::exchange(duringWait_, {})();
                      },
                      [this] { return kStartUtc.addMSecs(vt_.Now()); }, {}, [this] { ++pumps_; }},
        [this](TLinkKind kind) {
          auto l = std::make_unique<MemoryLink>(kind);
          l->refuseOpen = refuseOpen_;
          l->respond = respond_;
          link_ = l.get();
          linkKinds_ << kind;
          return l;
        }};
    core_ = std::make_unique<app::TConsoleCore>(
        args, AppDir(),
        app::TConsoleViews{views_, views_, views_, views_, views_, views_, views_, views_}, std::move(time));
    views_.core = core_.get();
    return *core_;
  }

  // `settings` as the program's first load takes them: written to
  // settings.ini and loaded from there.  From then on a close writes the
  // exit values.
  void LoadFromIni(app::TConsoleCore& core, const TSettings& settings = {}) {
    {
      platform::TIniFile ini(AppDir() + QStringLiteral("settings.ini"));
      WriteSettingsPrg(ini, settings);
      WriteSettingsRest(ini, settings);
      ini.UpdateFile();
    }
    core.LoadSettings();
  }

  // Settings loaded and the link opened as a start leaves them (no modem
  // answers on it: the modem type is not known yet).
  void OpenLink(app::TConsoleCore& core) {
    Steps(core).ApplySettings(TSettings{}, {});
    Drive(core).session.OpenComLan();
    ASSERT_TRUE(Inside(core).session.ComLanOpen());
  }

  // The core on the test modem's in-memory link (emu_), on the fixture's
  // virtual clock, its pacer on the core's own timers; own call DL1ABC,
  // started, RUN not pressed.  `configure` sets the test modem up first;
  // the session clock's time of day and steady time and the command line
  // may be given.
  app::TConsoleCore& MakeOnModem(const std::function<void(ModemEmulator&)>& configure = {},
                                 std::function<QDateTime()> utcNow = {}, std::function<qint64()> steadyMs = {},
                                 const QStringList& args = {}) {
    emu_ = std::make_unique<ModemEmulator>(ModemEmulator::Transport::Memory);
    if (configure) configure(*emu_);
    emu_->UseClock(vt_.Source(), [this] { return vt_.Now(); }, [this](int ms) { vt_.Advance(ms); });
    EXPECT_TRUE(emu_->Start());
    ModemEmulator* emu = emu_.get();
    if (!utcNow) utcNow = [this] { return kStartUtc.addMSecs(vt_.Now()); };
    app::TConsoleTime time{vt_.Source(),
                           TSessionClock{[this](int ms) { vt_.Advance(ms); }, std::move(utcNow), {}, {}, std::move(steadyMs)},
                           [emu](TLinkKind kind) { return emu->CreateLink(kind); }};
    core_ = std::make_unique<app::TConsoleCore>(
        args, AppDir(),
        app::TConsoleViews{views_, views_, views_, views_, views_, views_, views_, views_}, std::move(time));
    views_.core = core_.get();
    TSettings settings;
    settings.strMyCall = QStringLiteral("DL1ABC");
    settings.intComLan = 0;
    settings.strKvxDevice = QStringLiteral("/dev/ttyMEM0");
    Steps(*core_).ApplySettings(settings, {});
    core_->Start();
    return *core_;
  }
  // Lets virtual time pass in small steps until `done` holds; false when
  // `timeoutMs` have passed first.
  bool AdvanceUntil(const std::function<bool()>& done, qint64 timeoutMs) {
    const qint64 end = vt_.Now() + timeoutMs;
    while (!done()) {
      if (vt_.Now() >= end) return false;
      vt_.Advance(10);
    }
    return true;
  }
  // RUN pressed on the test modem, and a station connected to us.
  void RunAndConnect(app::TConsoleCore& core) {
    core.RunClick();
    ASSERT_TRUE(Inside(core).hm.PollLoopRunning());
    emu_->Host().QueueLinkStatusText(4, "*** CONNECTED to DK2XY");
    ASSERT_TRUE(AdvanceUntil([&core] { return Inside(core).con.ConData().bolConnected; }, 10000));
    ASSERT_TRUE(Steps(core).KvxHfConnected());
    // The handshake line has gone out and reached the modem.
    ASSERT_TRUE(AdvanceUntil([&core] { return Inside(Inside(core).hm).queues.strlTxData.isEmpty(); }, 10000));
    ASSERT_TRUE(AdvanceUntil([this] { return DataFramesFrom(0).size() == 1; }, 2000));
  }
  // A file of `size` bytes in the program folder.
  QString WriteFile(const QString& name, qint64 size) {
    const QString path = AppDir() + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
    return path;
  }
  // The data frames (or the command frames) the test modem took on the
  // data channel, from the `from`th frame on.
  QList<QByteArray> DataFramesFrom(qsizetype from, bool commands = false) const {
    QList<QByteArray> out;
    const QList<ModemEmulator::Event> frames = emu_->EventsOf(ModemEmulator::EventKind::Frame);
    for (qsizetype i = from; i < frames.size(); ++i)
      if (frames[i].channel == 4 && ((frames[i].code & 0x01) != 0) == commands) out << frames[i].data;
    return out;
  }

  QString AppDir() const { return dir_.path() + QLatin1Char('/'); }
  QStringList LogFileLines() const {
    QFile f(AppDir() + QStringLiteral("log/Program.log"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
  }
  QDateTime LocalNow() const { return kStartUtc.addMSecs(vt_.Now()).toLocalTime(); }

  QTemporaryDir dir_;
  VirtualTimers vt_;
  RecordingViews views_;
  std::function<void()> duringWait_;
  int pumps_ = 0;  // rounds of waiting events run on the session clock
  bool refuseOpen_ = false;
  // Sees every send on the links made from here on (a throw fails it).
  std::function<void(const QByteArray&)> respond_;
  MemoryLink* link_ = nullptr;
  QList<TLinkKind> linkKinds_;
  std::unique_ptr<ModemEmulator> emu_;       // the test modem of MakeOnModem
  std::unique_ptr<app::TConsoleCore> core_;  // last: it goes before the timers and the modem
};

// ---- log lines ----

struct LogCase {
  const char* name;
  logfmt::TLogKind kind;
  bool noList;
  bool logWindowSwitch;  // the peer's log-window switch
};
// Failure messages name the case.
void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

class ConsoleCoreLogLines : public ConsoleCoreTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(ConsoleCoreLogLines, ReachTheFileAndTheViewWithTheirFlags) {
  const LogCase& c = GetParam();
  app::TConsoleCore& core = Make();
  Steps(core).ApplySettings(TSettings{}, {});
  vt_.Advance(1234);
  core.SetLogWinOut(c.logWindowSwitch);
  core.AddLogLine(c.kind, QStringLiteral("line under test"), c.noList);

  ASSERT_EQ(views_.lines.size(), 1);
  const RecordingViews::Shown& shown = views_.lines[0];
  EXPECT_EQ(shown.kind, c.kind);
  EXPECT_EQ(shown.text, "line under test");
  EXPECT_EQ(shown.at, LocalNow());
  EXPECT_EQ(shown.toList, !c.noList);
  EXPECT_EQ(shown.toLogView, c.logWindowSwitch);
  // The file line carries the session clock's stamp and the kind's label,
  // whether or not the list shows the line.
  const QStringList file = LogFileLines();
  ASSERT_EQ(file.size(), 1);
  EXPECT_EQ(file[0], logfmt::FileStamp(LocalNow()) + logfmt::LabelledText(c.kind, "line under test"));
}

const LogCase kLogCases[] = {
    {"InfoToTheList", logfmt::lkInfo, false, false},
    {"ErrorToTheList", logfmt::lkError, false, false},
    {"NoListLineStaysOffTheList", logfmt::lkAdvice, true, false},
    {"LogWindowSwitchOn", logfmt::lkOk, false, true},
    {"NoListWithLogWindow", logfmt::lkInfo, true, true},
};
INSTANTIATE_TEST_SUITE_P(Kinds, ConsoleCoreLogLines, ::testing::ValuesIn(kLogCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The advanced lines reach the file and the view only while advanced
// logging is on; with it off, not even the file gets them.
TEST_F(ConsoleCoreTest, AdvancedLinesAreWrittenOnlyWithAdvancedLoggingOn) {
  struct Case {
    const char* name;
    void (app::TCoreProbe::TSteps::*add)(const QString&) const;
    logfmt::TLogKind kind;
  };
  const Case cases[] = {
      {"Info", &app::TCoreProbe::TSteps::AddAdvLogInfo, logfmt::lkInfo},
      {"Error", &app::TCoreProbe::TSteps::AddAdvLogError, logfmt::lkError},
      {"Advice", &app::TCoreProbe::TSteps::AddAdvLogAdvice, logfmt::lkAdvice},
      {"Ok", &app::TCoreProbe::TSteps::AddAdvLogOk, logfmt::lkOk},
  };
  app::TConsoleCore& core = Make();
  Steps(core).ApplySettings(TSettings{}, {});
  for (const Case& c : cases) {
    for (const bool on : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (on ? " on" : " off"));
      ChangeSettings(core, [on](TSettings& s) { s.bolAdvLogOn = on; });
      views_.lines.clear();
      const int fileLines = LogFileLines().size();
      (Steps(core).*c.add)(QStringLiteral("advanced line"));
      if (!on) {
        EXPECT_TRUE(views_.lines.isEmpty());
        EXPECT_EQ(LogFileLines().size(), fileLines);
        continue;
      }
      ASSERT_EQ(views_.lines.size(), 1);
      EXPECT_EQ(views_.lines[0].kind, c.kind);
      EXPECT_EQ(views_.lines[0].text, "advanced line");
      const QStringList file = LogFileLines();
      ASSERT_EQ(file.size(), fileLines + 1);
      EXPECT_TRUE(file.last().endsWith(logfmt::LabelledText(c.kind, "advanced line"))) << file.last().toStdString();
    }
  }
}

TEST_F(ConsoleCoreTest, ADisconnectShowsItsResultInTheLogViewAndNothingAfterIt) {
  app::TConsoleCore& core = Make();
  Drive(core).con.SetPeer("DL2XYZ", "DL2XYZ");
  Drive(core).con.SetDiscDataMirbak();
  core.AddLogInfo(QStringLiteral("after the disconnect"));

  int result = -1, after = -1;
  for (int i = 0; i < views_.lines.size(); ++i) {
    if (views_.lines[i].text == "Called station DL2XYZ not available.") result = i;
    if (views_.lines[i].text == "after the disconnect") after = i;
  }
  ASSERT_GE(result, 0) << views_.Texts().join('\n').toStdString();
  ASSERT_GE(after, 0);
  EXPECT_TRUE(views_.lines[result].toLogView);
  EXPECT_FALSE(views_.lines[after].toLogView);
}

TEST_F(ConsoleCoreTest, AfterShutdownNothingReachesTheViewAndTheFileEndsWithTheShutdownLine) {
  app::TConsoleCore& core = Make();
  Steps(core).ApplySettings(TSettings{}, {});
  core.Start();
  core.AddLogInfo(QStringLiteral("before"));
  core.Shutdown();
  const int shownBefore = views_.lines.size();
  const int ticksBefore = views_.mainTicks.size();

  core.AddLogError(QStringLiteral("late error"));
  Steps(core).timMainTimer();  // a tick already queued when the window went
  vt_.Advance(5000);    // and the timers are stopped
  EXPECT_EQ(views_.lines.size(), shownBefore);
  EXPECT_EQ(views_.mainTicks.size(), ticksBefore);
  EXPECT_FALSE(Inside(core).timMain.isActive());
  const QStringList file = LogFileLines();
  ASSERT_FALSE(file.isEmpty());
  EXPECT_TRUE(file.last().endsWith("--- programm shutdown " + QString(41, '-'))) << file.last().toStdString();
}

// ---- the close gate ----

struct CloseCase {
  const char* name;
  int deiniEndsAtMs;     // the stop is taken up and ends here (-1: never)
  qint64 closesAtMs;     // CloseWindowLater comes at this tick
};
// Failure messages name the case.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class ConsoleCoreClose : public ConsoleCoreTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ConsoleCoreClose, WithTheLinkOpenTheStopReachesTheEngineAndTheWindowClosesByTheTenthTick) {
  const CloseCase& c = GetParam();
  app::TConsoleCore& core = MakeOnModem();
  LoadFromIni(core, core.Settings());  // as the program's first load
  // The link open and the modem identified, as a start's terminal
  // initialisation leaves them: the notice names the modem type.
  Drive(core).session.InitialKvxTerminal();
  ASSERT_TRUE(Inside(core).session.ComLanOpen());
  const qint64 closeAt = vt_.Now();  // the times of the case count from the close

  EXPECT_EQ(core.CloseRequested(), TCloseDecision::cdWait);
  EXPECT_TRUE(Inside(core).hm.StopPending());
  EXPECT_EQ(views_.smartMsgs, QStringList{"KVX deinitialization..."});
  EXPECT_EQ(views_.saves, 1);
  EXPECT_EQ(views_.confirms, 0);

  if (c.deiniEndsAtMs >= 0) {
    vt_.Advance(c.deiniEndsAtMs);
    Drive(core).hm.EndDeinit();  // what the end of the de-initialisation leaves
  }
  vt_.Advance(closeAt + c.closesAtMs - 1 - vt_.Now());
  EXPECT_EQ(views_.closeLater, 0);
  vt_.Advance(1);
  EXPECT_EQ(views_.closeLater, 1);
  EXPECT_TRUE(Inside(core).closeGate.MainCanClose());
  // The window's close comes back: it goes through now.
  EXPECT_EQ(core.CloseRequested(), TCloseDecision::cdClose);
  vt_.Advance(20000);
  EXPECT_EQ(views_.closeLater, 1);
}

const CloseCase kCloseCases[] = {
    {"ModemNeverAnswers", -1, 10000},
    {"DeinitialisationEndsEarly", 2500, 3000},
};
INSTANTIATE_TEST_SUITE_P(Deinitialisation, ConsoleCoreClose, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the desktop's shutdown ----

struct ShutdownCase {
  const char* name;
  int deiniEndsAtMs;         // the stop is taken up and ends here (-1: never)
  bool windowCloses;         // the window's close comes back when the gate asks
  int secondRequestAtMs;     // the desktop asks once more here (-1: not)
  qint64 expectedEndMs;
};
// Failure messages name the case.
void PrintTo(const ShutdownCase& c, std::ostream* os) { *os << c.name; }

class ConsoleCoreShutdown : public ConsoleCoreTest, public ::testing::WithParamInterface<ShutdownCase> {};

TEST_P(ConsoleCoreShutdown, TheRequestDeinitialisesAndTheProgramEndsWhenTheWindowHasGoneOrAtTheHardStop) {
  const ShutdownCase& c = GetParam();
  app::TConsoleCore& core = Make();
  OpenLink(core);
  QList<qint64> ends;
  core.WireShutdown({}, [&] { ends << vt_.Now(); });

  core.RequestShutdown();
  EXPECT_TRUE(Inside(core).shutdown.HardStopRunning());
  EXPECT_EQ(views_.closeNow, 1);  // the window is asked to close at once
  // Its close reaches the gate: the de-initialisation starts, nothing asks.
  EXPECT_EQ(core.CloseRequested(), TCloseDecision::cdWait);
  EXPECT_TRUE(Inside(core).hm.StopPending());
  EXPECT_EQ(views_.confirms + views_.closeQuestions, 0);
  EXPECT_TRUE(ends.isEmpty());

  int closesSeen = 0;
  while (vt_.Now() < 30000) {
    vt_.Advance(10);
    if (vt_.Now() == c.deiniEndsAtMs) Drive(core).hm.EndDeinit();  // what its end leaves
    if (vt_.Now() == c.secondRequestAtMs) core.RequestShutdown();
    if (views_.closeLater > closesSeen) {
      closesSeen = views_.closeLater;
      if (c.windowCloses) {
        EXPECT_EQ(core.CloseRequested(), TCloseDecision::cdClose);
      }
    }
  }
  EXPECT_EQ(ends, QList<qint64>{c.expectedEndMs});
  EXPECT_FALSE(Inside(core).shutdown.HardStopRunning());
}

const ShutdownCase kShutdownCases[] = {
    {"DeinitialisationEndsEarly", 2500, true, -1, 3000},
    {"ModemNeverAnswers", -1, true, -1, 10000},
    // The hard stop is a little after the close's ten seconds: its own 11 s.
    {"WindowNeverClosesHardStop", -1, false, -1, 11000},
    {"ASecondRequestKeepsTheHardStop", -1, false, 5000, 11000},
};
INSTANTIATE_TEST_SUITE_P(Deinitialisation, ConsoleCoreShutdown, ::testing::ValuesIn(kShutdownCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The settings window's modem tools hold the link: the main window is asked
// to close only once they have ended, and the hard stop runs meanwhile.
TEST_F(ConsoleCoreTest, AShutdownEndsTheToolsBeforeTheMainWindowCloses) {
  app::TConsoleCore& core = Make();
  OpenLink(core);
  std::function<void()> toolsEnded;
  core.WireShutdown([&](std::function<void()> then) { toolsEnded = std::move(then); }, {});
  core.RequestShutdown();
  ASSERT_TRUE(toolsEnded);
  EXPECT_EQ(views_.closeNow, 0);
  EXPECT_TRUE(Inside(core).shutdown.HardStopRunning());
  toolsEnded();
  EXPECT_EQ(views_.closeNow, 1);
  EXPECT_TRUE(Inside(core).closeGate.ShutDown());  // the close asks nothing
}

// A close the operator makes ends the program too, once it goes through.
TEST_F(ConsoleCoreTest, AnOrdinaryCloseEndsTheProgramWithoutAHardStop) {
  app::TConsoleCore& core = Make();
  Steps(core).ApplySettings(TSettings{}, {});
  int ends = 0;
  core.WireShutdown({}, [&] { ++ends; });
  EXPECT_EQ(core.CloseRequested(), TCloseDecision::cdClose);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(Inside(core).shutdown.HardStopRunning());
  vt_.Advance(20000);
  EXPECT_EQ(ends, 1);
}

TEST_F(ConsoleCoreTest, CloseWithTheLinkClosedClosesAtOnceWithoutAStop) {
  app::TConsoleCore& core = Make();
  LoadFromIni(core);
  EXPECT_EQ(core.CloseRequested(), TCloseDecision::cdClose);
  EXPECT_FALSE(Inside(core).hm.StopPending());
  EXPECT_TRUE(linkKinds_.isEmpty());  // RUN was not pressed
  EXPECT_EQ(views_.saves, 1);
  EXPECT_TRUE(views_.smartMsgs.isEmpty());
}

// A close writes the exit values only once settings.ini has been loaded:
// a core whose settings never came from the file (its start did not get
// that far) leaves the operator's file as it is, Tray and all.  The
// window's close coming back after that writes nothing more.
TEST_F(ConsoleCoreTest, ACloseWritesTheExitValuesOnceAndOnlyWhenTheSettingsWereLoaded) {
  enum class Source { None, HandedIn, File };
  const struct {
    const char* name;
    Source source;
  } cases[] = {
      {"no settings yet", Source::None},
      {"settings handed in, not read from the file", Source::HandedIn},
      {"settings loaded from the file", Source::File},
  };
  const QString ini = AppDir() + QStringLiteral("settings.ini");
  const QByteArray operatorFile = "[PRG]\r\nFontSize=14\r\nMainLeft=5\r\nTray=1\r\nHisCall=DL2XYZ\r\n";
  auto putOperatorFile = [&] {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(operatorFile);
  };
  auto fileBytes = [&] {
    QFile f(ini);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    putOperatorFile();
    app::TConsoleCore& core = Make();
    if (c.source == Source::HandedIn) Steps(core).ApplySettings(TSettings{}, {});
    if (c.source == Source::File) core.LoadSettings();
    views_.placement = app::TMainPlacement{11, 22, 700, 520, 60, 70, 80};

    EXPECT_EQ(core.CloseRequested(), TCloseDecision::cdClose);
    if (c.source != Source::File) {
      EXPECT_EQ(fileBytes(), operatorFile);
    } else {
      const platform::TIniFile saved(ini);
      EXPECT_EQ(saved.ReadString("PRG", "MainLeft", {}), "11");
      EXPECT_EQ(saved.ReadString("PRG", "MainTop", {}), "22");
      EXPECT_EQ(saved.ReadString("PRG", "MainW", {}), "700");
      EXPECT_EQ(saved.ReadString("PRG", "MainH", {}), "520");
      EXPECT_EQ(saved.ReadString("PRG", "HQsoIn", {}), "60");
      EXPECT_EQ(saved.ReadString("PRG", "HQsoData", {}), "70");
      EXPECT_EQ(saved.ReadString("PRG", "HQsoDataD", {}), "80");
      EXPECT_EQ(saved.ReadString("PRG", "HisCall", {}), "DL2XYZ");  // the his-call the connection holds
      EXPECT_EQ(saved.ReadString("PRG", "Tray", {}), "1");          // as it was read
      EXPECT_EQ(saved.ReadString("PRG", "FontSize", {}), "14");     // the rest as it was
      // Once: the window's close that comes back writes nothing more.
      putOperatorFile();
      EXPECT_EQ(core.CloseRequested(), TCloseDecision::cdClose);
      EXPECT_EQ(fileBytes(), operatorFile);
    }
    core_.reset();
  }
}

TEST_F(ConsoleCoreTest, ACloseDuringARunSequenceIsHeldBackUntilItEnds) {
  refuseOpen_ = true;  // the start goes through its retry and its waits
  app::TConsoleCore& core = Make();
  LoadFromIni(core);  // a close would save the exit values
  TCloseDecision during = TCloseDecision::cdClose;
  int triesDuring = -1;
  duringWait_ = [&] {
    EXPECT_TRUE(Inside(core).closeGate.RunBusy());
    during = core.CloseRequested();
    triesDuring = link_->openTries;
    core.RunClick();  // a second press while the sequence waits
  };
  core.RunClick();

  EXPECT_EQ(during, TCloseDecision::cdHeldBack);
  EXPECT_EQ(views_.saves, 0);  // the close itself had not started
  EXPECT_EQ(views_.closeLater, 1);
  EXPECT_FALSE(Inside(core).closeGate.RunBusy());
  EXPECT_FALSE(core.Running());
  // The second press started nothing of its own: the only open tries after
  // it are the retry's own second initialisation.
  EXPECT_EQ(linkKinds_.size(), 1);
  EXPECT_GT(triesDuring, 0);
  ASSERT_FALSE(views_.runControls.isEmpty());
  EXPECT_EQ(views_.runControls.front(), false);
  EXPECT_EQ(views_.runControls.back(), true);
  // The close that follows goes through.
  EXPECT_EQ(core.CloseRequested(), TCloseDecision::cdClose);
}

// The stop's de-initialisation waits inside its sequence: a close that
// comes meanwhile is held back (RUN is not pressed a second time, nothing
// is saved yet) and follows as soon as the sequence has ended, not after
// the close timer's ten seconds.
TEST_F(ConsoleCoreTest, ACloseDuringTheDeinitialisationIsHeldBackUntilItEnds) {
  app::TConsoleCore& core = Make();
  LoadFromIni(core);  // a close would save the exit values
  OpenLink(core);
  views_.runControls.clear();
  TCloseDecision during = TCloseDecision::cdClose;
  bool busyDuring = false;
  duringWait_ = [&] {
    busyDuring = Inside(core).closeGate.RunBusy();
    during = core.CloseRequested();
  };
  const qint64 start = vt_.Now();
  // What the poll loop's stop step calls once host mode is left.
  Drive(core).session.DeinitialKvxTerminal();

  EXPECT_TRUE(busyDuring);
  EXPECT_EQ(during, TCloseDecision::cdHeldBack);
  EXPECT_FALSE(Inside(core).session.ComLanOpen());
  EXPECT_FALSE(Inside(core).closeGate.RunBusy());
  EXPECT_FALSE(Inside(core).hm.StopPending());
  EXPECT_TRUE(views_.smartMsgs.isEmpty());  // no deinitialisation notice of a close
  EXPECT_EQ(views_.saves, 0);
  EXPECT_EQ(views_.runControls, QList<bool>{true});  // only the sequence's own end
  // The window is asked to close at the sequence's end, within two seconds.
  EXPECT_EQ(views_.closeLater, 1);
  EXPECT_LT(vt_.Now() - start, 2000);
  EXPECT_FALSE(Inside(core).closeGate.CloseTimer().IsActive());
  // The close that follows goes through.
  EXPECT_EQ(core.CloseRequested(), TCloseDecision::cdClose);
  EXPECT_EQ(views_.saves, 1);
}

// RUN's own guard: a start that fails is cleaned up, and a clean-up that
// fails as well still ends with the link closed, the console stopped and
// RUN and SETUP usable again; the next RUN starts afresh.
TEST_F(ConsoleCoreTest, AFailedStartLeavesRunAndSetupUsable) {
  struct Case {
    const char* name;
    int failingSends;  // sends that throw, from the first on
    int expectedErrors;
  };
  const Case cases[] = {
      {"the start fails", 1, 1},
      {"the start and its clean-up fail", 1000, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int failures = 0;
    respond_ = [&failures, &c](const QByteArray&) {
      if (failures++ < c.failingSends) throw std::runtime_error("link gone wrong");
    };
    app::TConsoleCore& core = Make();
    TSettings settings;
    settings.strMyCall = QStringLiteral("DL1ABC");  // the factory call never opens the link
    Steps(core).ApplySettings(settings, {});
    views_.runControls.clear();
    views_.lines.clear();
    // As the window's button runs it.
    EXPECT_TRUE(core.Guarded([&core] { core.RunClick(); }));

    ASSERT_FALSE(views_.runControls.isEmpty());
    EXPECT_EQ(views_.runControls.front(), false);
    EXPECT_EQ(views_.runControls.back(), true);
    EXPECT_FALSE(Inside(core).closeGate.RunBusy());
    EXPECT_FALSE(core.Running());
    EXPECT_FALSE(Inside(core).session.ComLanOpen());
    EXPECT_FALSE(Inside(Inside(core).session).bolIniTerm);
    EXPECT_FALSE(Inside(Inside(core).session).bolDeIniTerm);
    EXPECT_EQ(views_.Texts(logfmt::lkError).count("link gone wrong"), c.expectedErrors)
        << views_.Texts().join('\n').toStdString();

    // RUN starts again: the link is opened anew.
    failures = c.failingSends;
    const int tries = link_->openTries;
    core.RunClick();
    EXPECT_GT(link_->openTries, tries);
    EXPECT_FALSE(Inside(core).closeGate.RunBusy());
    Drive(core).hm.HaltPollLoop();
    core_.reset();
  }
}

// ---- RUN while the link is open ----

struct RunCase {
  const char* name;
  TConType connection;
  bool endOfSession;    // the system ends the session first
  bool earlierRequest;  // host mode runs and a stop was asked for before
  bool answer;          // the operator's answer, if asked
  int expectedQuestions;
  bool expectedStop;
};
// Failure messages name the case.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class ConsoleCoreRun : public ConsoleCoreTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ConsoleCoreRun, StopsAsksOrLeavesAStopUnderWayAlone) {
  const RunCase& c = GetParam();
  app::TConsoleCore& core = Make();
  OpenLink(core);
  Drive(core).con.SetConnectionKind(c.connection);
  if (c.endOfSession) Drive(core).closeGate.QueryEndSession();
  if (c.earlierRequest) {
    Drive(core).hm.StartPollLoop(false);
    Drive(core).hm.RequestStop();
    ASSERT_TRUE(Steps(core).StopUnderWay());
  }
  views_.confirmAnswer = c.answer;
  views_.runControls.clear();

  core.RunClick();
  EXPECT_EQ(views_.confirms, c.expectedQuestions);
  EXPECT_EQ(Inside(core).hm.StopPending(), c.expectedStop);
  // A press during a stop under way does nothing at all; any other press
  // takes RUN and SETUP off while it runs (no poll loop here carries a stop
  // out, so they come back at its end).
  EXPECT_EQ(views_.runControls, c.earlierRequest ? QList<bool>{} : (QList<bool>{false, true}));
  EXPECT_FALSE(Inside(core).closeGate.RunBusy());
  EXPECT_EQ(linkKinds_.size(), 1);  // no new start
}

const RunCase kRunCases[] = {
    {"NoStationStopsWithoutAsking", ctNil, false, false, false, 0, true},
    {"AleOnlyLinkIsNoStation", ctOutAleOnly, false, false, false, 0, true},
    {"ConnectedStationYesStops", ctInMirbak, false, false, true, 1, true},
    {"ConnectedStationNoKeepsRunning", ctOutMirbak, false, false, false, 1, false},
    // A stop under way is final: no question, and it goes on.
    {"ConnectedStationAStopUnderWayIsNotAskedAgain", ctOutAleMirbak, false, true, false, 0, true},
    {"NoStationAStopUnderWayIsNotAskedForAgain", ctNil, false, true, false, 0, true},
    {"EndOfSessionStopsWithoutAsking", ctInAleMirbak, true, false, false, 0, true},
};
INSTANTIATE_TEST_SUITE_P(Situations, ConsoleCoreRun, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The title bar's close: a connected station is asked about once; a Yes
// also lets RUN stop without asking.
TEST_F(ConsoleCoreTest, CloseClickAsksOnceWhileAStationIsConnected) {
  struct Case {
    const char* name;
    TConType connection;
    bool answer;
    bool expectedClose;
    int expectedQuestions;
  };
  const Case cases[] = {
      {"no station", ctNil, false, true, 0},
      {"ALE only is no station", ctOutAleOnly, false, true, 0},
      {"connected, Yes", ctInMirbak, true, true, 1},
      {"connected, No", ctOutMirbak, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::TConsoleCore& core = Make();
    Drive(core).con.SetConnectionKind(c.connection);
    views_.closeQuestions = 0;
    views_.confirmAnswer = c.answer;
    EXPECT_EQ(core.CloseClicked(), c.expectedClose);
    EXPECT_EQ(views_.closeQuestions, c.expectedQuestions);
    EXPECT_EQ(Inside(core).closeGate.ShutDown(), c.expectedQuestions == 1 && c.answer);
    // After a Yes the next click closes without a question.
    if (Inside(core).closeGate.ShutDown()) {
      EXPECT_TRUE(core.CloseClicked());
      EXPECT_EQ(views_.closeQuestions, 1);
    }
    core_.reset();
  }
}

// ---- start-up and the command line ----

struct StartupCase {
  const char* name;
  QStringList args;
  bool kvxOn;  // PRG/KvxOn: RUN at start-up
  bool expectedRun;
  bool expectedRunLine;
  QStringList expectedErrors;
};
// Failure messages name the case.
void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

class ConsoleCoreStartup : public ConsoleCoreTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(ConsoleCoreStartup, AfterFiveSecondsEnablesRunLogsErrorsAndRunsWhenAsked) {
  const StartupCase& c = GetParam();
  refuseOpen_ = true;
  app::TConsoleCore& core = Make(c.args);
  TSettings settings;
  settings.bolKvxOn = c.kvxOn;
  Steps(core).ApplySettings(settings, {});
  views_.runControls.clear();
  core.StartUp();

  vt_.Advance(4999);
  EXPECT_TRUE(views_.runControls.isEmpty());
  EXPECT_TRUE(linkKinds_.isEmpty());
  vt_.Advance(1);
  ASSERT_FALSE(views_.runControls.isEmpty());
  EXPECT_TRUE(views_.runControls.front());
  EXPECT_FALSE(Inside(core).timStartup.isActive());
  EXPECT_EQ(!linkKinds_.isEmpty(), c.expectedRun);
  const QStringList errors = views_.Texts(logfmt::lkError);
  for (const QString& e : c.expectedErrors) EXPECT_TRUE(errors.contains(e)) << e.toStdString();
  if (!c.expectedRun) {
    EXPECT_EQ(errors, c.expectedErrors);
  }
  EXPECT_EQ(views_.Texts(logfmt::lkOk).contains("CMD line: Run execute..."), c.expectedRunLine);

  // The timer has stopped: no second start-up.
  const int kinds = linkKinds_.size();
  const int shown = views_.lines.size();
  vt_.Advance(10000);
  EXPECT_EQ(linkKinds_.size(), kinds);
  EXPECT_EQ(views_.lines.size(), shown);
}

const StartupCase kStartupCases[] = {
    {"NothingToDo", {}, false, false, false, {}},
    {"RunArgument", {"-r"}, false, true, true, {}},
    {"RunFromTheSettings", {}, true, true, false, {}},
    {"CallAndBadFrequency", {"-c:dl1abc", "-f:abc"}, false, false, false,
     {"CMD line: set frequency format error! \"abc\""}},
    {"ErrorsThenRun", {"-f:", "-f:0", "-r"}, false, true, true,
     {"CMD line: set frequency format error! \"\"", "CMD line: set frequency format error! \"0\""}},
};
INSTANTIATE_TEST_SUITE_P(Arguments, ConsoleCoreStartup, ::testing::ValuesIn(kStartupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleCoreTest, CommandLineIsNotedOnceAndHoldsRunBack) {
  app::TConsoleCore& core = Make({"-r", "-c:dl1abc"});
  Steps(core).NoteCommandLine();
  Steps(core).NoteCommandLine();
  EXPECT_EQ(views_.Texts(), QStringList{"CMD line: 2 arguments found."});
  EXPECT_EQ(views_.runControls, QList<bool>{false});
}

TEST_F(ConsoleCoreTest, WithoutArgumentsNothingIsNoted) {
  app::TConsoleCore& core = Make();
  Steps(core).NoteCommandLine();
  EXPECT_TRUE(views_.lines.isEmpty());
  EXPECT_TRUE(views_.runControls.isEmpty());
}

// ---- the creation, settings-load, start-up and window-shown sequences ----

// The core's creation shows the call controls at the idle step, and
// nothing else: the log, RUN and the window wait for the settings load
// and the start-up.
TEST_F(ConsoleCoreTest, CreationShowsTheCallControlsAtTheIdleStep) {
  app::TConsoleCore& core = Make();
  EXPECT_EQ(Inside(core).con.ProStep(), psIdle);
  EXPECT_EQ(views_.order, QStringList{"call controls"});
  EXPECT_TRUE(views_.controls.hisCallEditVisible);
  EXPECT_FALSE(views_.controls.callVisible);  // no link yet
}

// A settings load: the record and its error line, the call controls at the
// idle step, the window shown the record with the modem choice, then the
// command line's note (only at the first load) that holds RUN back.
TEST_F(ConsoleCoreTest, ASettingsLoadRunsItsStepsInOrder) {
  struct Case {
    const char* name;
    QStringList args;
    QString readError;
    QStringList expected;
  };
  const QString cannotRead = QStringLiteral("log Cannot read %1settings.ini (locked): default settings are used.");
  const Case cases[] = {
      {"plain", {}, {}, {"call controls", "settings DL1ABC"}},
      {"read error", {}, "locked", {cannotRead.arg(AppDir()), "call controls", "settings DL1ABC"}},
      {"arguments",
       {"-r", "-c:dl2xyz"},
       {},
       {"call controls", "settings DL1ABC", "log CMD line: 2 arguments found.", "run controls off"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::TConsoleCore& core = Make(c.args);
    core.ChangeStatePro(psDiscMsg);
    views_.order.clear();
    views_.settingsShown.clear();
    TSettings settings;
    settings.strMyCall = QStringLiteral("DL1ABC");
    settings.strHisCall = QStringLiteral("DL2XYZ/MM1");
    settings.intTrxDwell = 7;
    Steps(core).SettingsLoaded(settings, c.readError);
    EXPECT_EQ(views_.order, c.expected);
    EXPECT_EQ(Inside(core).con.ProStep(), psIdle);
    EXPECT_EQ(core.Settings().strMyCall, "DL1ABC");
    EXPECT_EQ(Inside(core).DeviceData.intScanDWell, 7);
    ASSERT_EQ(views_.settingsShown.size(), 1);
    EXPECT_EQ(views_.settingsShown[0].first.strMyCall, "DL1ABC");
    // The his-call edit takes the longer of 8 and the loaded call's 10
    // characters; the KVX's level lamp is the MIRBAK level.
    EXPECT_EQ(views_.settingsShown[0].second.hisCallMaxLength, 10);
    EXPECT_EQ(views_.settingsShown[0].second.levelHint, QStringLiteral("MIRBAK level"));

    // A second load (after SETUP) notes the command line no more.
    views_.order.clear();
    Steps(core).SettingsLoaded(settings, {});
    EXPECT_EQ(views_.order, (QStringList{"call controls", "settings DL1ABC"}));
    core_.reset();
  }
}

// The start-up: the window shows unless it starts in the tray, its first
// show switches the host-mode log as the settings say (and says so), then
// the stopped look and the start-up timer, whose end enables RUN.
TEST_F(ConsoleCoreTest, StartUpShowsTheWindowThenTheStoppedLookAndRunsTheStartupTimer) {
  struct Case {
    const char* name;
    bool inTray;
    bool hmLog;
    QStringList expected;
  };
  const Case cases[] = {
      {"shown", false, false, {"show window", "run look RUN"}},
      {"shown with the host-mode log", false, true,
       {"show window", "log Hostmode Log activated...", "run look RUN"}},
      {"in the tray", true, true, {"run look RUN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::TConsoleCore& core = Make();
    TSettings settings;
    settings.bolLoadInTray = c.inTray;
    settings.bolKvxHmLogOn = c.hmLog;
    Steps(core).SettingsLoaded(settings, {});
    core.Start();
    views_.order.clear();
    core.StartUp();
    EXPECT_EQ(views_.order, c.expected);
    EXPECT_FALSE(core.Running());
    // Started in the tray the window has not shown: no host-mode log yet.
    EXPECT_EQ(core.HmLogOn(), c.hmLog && !c.inTray);
    EXPECT_TRUE(Inside(core).timStartup.isActive());
    views_.order.clear();
    vt_.Advance(5000);
    EXPECT_EQ(views_.order.filter("run controls"), QStringList{"run controls on"});
    EXPECT_FALSE(Inside(core).timStartup.isActive());
    core_.reset();
  }
}

// Each show of the main window takes the host-mode log switch as the
// settings hold it then; a settings load alone does not switch it.  It says
// so at each show that finds it on.
TEST_F(ConsoleCoreTest, EachWindowShowTakesTheHostModeLogSwitch) {
  app::TConsoleCore& core = Make();
  TSettings settings;
  const auto load = [&](bool on) {
    settings.bolKvxHmLogOn = on;
    Steps(core).SettingsLoaded(settings, {});
  };
  const QString activated = QStringLiteral("log Hostmode Log activated...");
  struct Step {
    const char* what;
    bool settingOn;
    bool show;
    bool logOn;
    int activatedLines;  // in the log so far
  };
  const Step steps[] = {
      {"loaded on, not shown yet", true, false, false, 0},
      {"first show", true, true, true, 1},
      {"loaded off, still shown", false, false, true, 1},
      {"shown again", false, true, false, 1},
      {"shown again, still off", false, true, false, 1},
      {"loaded on and shown", true, true, true, 2},
      {"shown once more", true, true, true, 3},
  };
  views_.order.clear();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    load(s.settingOn);
    if (s.show) core.WindowShown();
    EXPECT_EQ(core.HmLogOn(), s.logOn);
    EXPECT_EQ(views_.order.filter(activated).size(), s.activatedLines);
  }
}

// A command typed in the command window goes to the command queue without
// echo and with its answer to the answer window, on the channel given.
TEST_F(ConsoleCoreTest, TypedCommandsQueueWithoutEchoForTheAnswerWindow) {
  app::TConsoleCore& core = Make();
  ASSERT_TRUE(Inside(Inside(core).hm).queues.strlTxCmd.isEmpty());
  core.QueueTypedCommand(4, "%V");
  core.QueueTypedCommand(14, "@B");
  EXPECT_EQ(Inside(Inside(core).hm).queues.strlTxCmd, (QStringList{"0204%V", "020E@B"}));
}

// ---- the ALE setup ----

// CONNECT STATION places an ALE call when the ALE setup model starts ALE
// mode in RUN mode, a plain one when it does not or no ALE setup is
// attached; the model is read at each call, as the operator last left it.
TEST_F(ConsoleCoreTest, CallsFollowTheAleSetupModelsStartSwitch) {
  struct Case {
    const char* name;
    bool attached;
    bool aleOn;
    TConType expected;
  };
  const Case cases[] = {
      {"no ALE setup", false, true, ctOutMirbak},
      {"ALE mode off", true, false, ctOutMirbak},
      {"ALE mode on", true, true, ctOutAleMirbak},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::TConsoleCore& core = Make();
    Steps(core).ApplySettings(TSettings{}, {});
    TAleSetup& model = core.AleSetup();
    model.bolAleOn = c.aleOn;
    if (!c.attached) Drive(core).session.SetAleSetup(nullptr);
    core.HisCallEdited(QStringLiteral("DL2XYZ"));
    core.CallClick();
    EXPECT_EQ(Inside(core).con.ConData().ctDir, c.expected);

    // The operator turns the switch over in the ALE window: the next call
    // follows the model.
    model.bolAleOn = !c.aleOn;
    core.ChangeStatePro(psIdle);
    core.CallClick();
    EXPECT_EQ(Inside(core).con.ConData().ctDir, c.attached && !c.aleOn ? ctOutAleMirbak : ctOutMirbak);
    core_.reset();
  }
}

// The ALE window's round: the core reads settings_ale.ini before the
// window shows the model and writes it after an OK; the next RUN checks
// the setup against the modem's and carries what was saved into it.
TEST_F(ConsoleCoreTest, AnAleSetupSavedWithOkIsWhatTheNextRunTransfers) {
  app::TConsoleCore& core = MakeOnModem([](ModemEmulator& emu) {
    emu.identity.ale = "V:0001";
    emu.aleSetupIdOnSap = 0x2F00;
  });
  const QString file = AppDir() + QStringLiteral("settings_ale.ini");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[PARA]\r\nChnCnt=1\r\nChnPos_0=1\r\nChnFre_0=3500000\r\n");
  }
  bool shownLoaded = false;
  const bool saved = core.EditAleSetup(QStringLiteral("DL1ABC"), [&] {
    TAleSetup& model = core.AleSetup();
    shownLoaded = model.AleChannel(1).intFreq == 3500000 && model.OwnCall(0) == QStringLiteral("DL1ABC");
    model.bolAleOn = true;
    model.SetAleChannel(3, 7044000, 2);
    return true;
  });
  EXPECT_TRUE(saved);
  EXPECT_TRUE(shownLoaded);
  const platform::TIniFile ini(file);
  EXPECT_EQ(ini.ReadString(QStringLiteral("PARA"), QStringLiteral("AleOn"), {}), "1");
  EXPECT_EQ(ini.ReadString(QStringLiteral("PARA"), QStringLiteral("ChnFre_1"), {}), "7044000");
  EXPECT_EQ(ini.ReadString(QStringLiteral("SETUP"), QStringLiteral("SAP"), {}), "0");

  // The model is changed behind the file's back: RUN reads the file again.
  core.AleSetup().SetAleChannel(5, 9000000, 1);
  core.RunClick();
  ASSERT_TRUE(Inside(core).hm.PollLoopRunning());
  QList<QByteArray> lines;
  for (const ModemEmulator::Event& e : emu_->AleLines()) lines << e.data;
  EXPECT_TRUE(lines.contains("ale ch 1 3500000")) << lines.join('|').toStdString();
  EXPECT_TRUE(lines.contains("ale ch 3 7044000"));
  EXPECT_TRUE(lines.contains("ale ch 3 g 2"));
  EXPECT_TRUE(lines.contains("ale mode 1"));
  EXPECT_FALSE(lines.contains("ale ch 5 9000000"));
  EXPECT_EQ(lines.last(), "ale sap");
  // The modem's new id is recorded in the file and in the model.
  EXPECT_EQ(platform::TIniFile(file).ReadString(QStringLiteral("SETUP"), QStringLiteral("ID"), {}),
            QString::number(0x2F00));
  EXPECT_EQ(core.AleSetup().worAleSetupId, 0x2F00);
  EXPECT_TRUE(views_.errorBoxes.isEmpty()) << views_.errorBoxes.join('|').toStdString();
}

// Cancel writes nothing, and the model goes back to what the file holds:
// calls read its ALE switch before the next load.
TEST_F(ConsoleCoreTest, AnAleSetupCancelledLeavesTheFileAndTheModelAsTheyWere) {
  struct Case {
    const char* name;
    bool fileExists;
  };
  for (const Case& c : {Case{"file exists", true}, Case{"no file yet", false}}) {
    SCOPED_TRACE(c.name);
    app::TConsoleCore& core = Make();
    Steps(core).ApplySettings(TSettings{}, {});
    const QString file = AppDir() + QStringLiteral("settings_ale.ini");
    QFile::remove(file);
    const QByteArray bytes = "[SETUP]\r\nSAP=1\r\nID=77\r\n[PARA]\r\nAleOn=0\r\nGroup=5\r\n";
    if (c.fileExists) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    int loads = 0;
    core.AleSetup().OnLoaded = [&loads] { ++loads; };
    QByteArray shown;
    const bool saved = core.EditAleSetup(QStringLiteral("DL1ABC"), [&] {
      TAleSetup& model = core.AleSetup();
      shown = model.SetupFileBytes();
      model.bolAleOn = true;
      model.SetGroup(9);
      model.SetOwnCall(3, QStringLiteral("OE3AAA"));
      return false;
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(core.AleSetup().SetupFileBytes(), shown);
    EXPECT_FALSE(core.AleSetup().bolAleOn);
    EXPECT_EQ(core.AleSetup().worAleSetupId, c.fileExists ? 77 : 0);
    EXPECT_EQ(loads, 2);  // the window shows the model as it went back
    EXPECT_TRUE(core.AleSetup().OnLoaded) << "the handlers stay";
    if (c.fileExists) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), bytes);
    } else {
      EXPECT_FALSE(QFile::exists(file));
    }
    core_.reset();
  }
}

// A settings_ale.ini that cannot be read keeps the window closed; the
// failure leaves the round (the caller's guard logs it).  The model's own
// errors show in the error box.
TEST_F(ConsoleCoreTest, AleSetupFileErrorsAndModelErrors) {
  app::TConsoleCore& core = Make();
  Steps(core).ApplySettings(TSettings{}, {});
  const QString file = AppDir() + QStringLiteral("settings_ale.ini");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[PARA]\r\nOwnCnt=1\r\nOwnPos_0=0\r\nOwnCall_0=AB CD\r\nMyCall=AB CD\r\n");
  }
  int shown = 0;
  EXPECT_FALSE(core.EditAleSetup(QStringLiteral("DL1ABC"), [&] {
    ++shown;
    return false;
  }));
  EXPECT_EQ(shown, 1);
  // Refused once when the window opens; the Cancel does not read the file
  // again.
  EXPECT_EQ(views_.errorBoxes, QStringList{"Own Call \"AB CD\" ignored: a call must not contain blanks!"});

  views_.errorBoxes.clear();
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QDir().mkpath(file));  // a folder where the file should be
  EXPECT_THROW(core.EditAleSetup(QStringLiteral("DL1ABC"), [&] {
    ++shown;
    return true;
  }),
               platform::PlatformError);
  EXPECT_EQ(shown, 1);
}

// SETUP: the exit values are saved first, the edited settings only on OK,
// and the file is read again whatever failed; each failure goes to the
// report, and the round goes on.
TEST(SetupSequence, RunsItsStepsAndGoesOnAfterAFailure) {
  struct Case {
    const char* name;
    bool ok;
    const char* failing;
    QStringList steps;
  };
  const Case cases[] = {
      {"OK", true, "", {"save exit", "edit", "save", "reload"}},
      {"Cancel", false, "", {"save exit", "edit", "reload"}},
      {"exit values not saved", true, "save exit", {"save exit", "edit", "save", "reload"}},
      {"window fails", true, "edit", {"save exit", "edit", "reload"}},
      {"edited settings not saved", true, "save", {"save exit", "edit", "save", "reload"}},
      {"reload fails", false, "reload", {"save exit", "edit", "reload"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList steps, reports;
    const QString failing = QString::fromLatin1(c.failing);
    const auto step = [&](const QString& name) {
      steps << name;
      if (name == failing) throw platform::PlatformError((name + QStringLiteral(" failed")).toStdString());
    };
    class Dialog final : public app::ISettingsDialog {
     public:
      Dialog(std::function<void(const QString&)> step, bool ok) : step_(std::move(step)), ok_(ok) {}
      std::optional<TSettings> Edit(const TSettings& settings) override {
        step_(QStringLiteral("edit"));
        EXPECT_EQ(settings.strMyCall, "DL1ABC");  // the record the core holds
        if (!ok_) return std::nullopt;
        TSettings edited = settings;
        edited.intFontSize = 20;
        return edited;
      }

     private:
      std::function<void(const QString&)> step_;
      bool ok_;
    } dialog(step, c.ok);
    TSettings current;
    current.strMyCall = QStringLiteral("DL1ABC");
    const app::TSetupSteps setup{[&] { step(QStringLiteral("save exit")); }, [&] { return current; },
                                 [&](const TSettings& edited) {
                                   EXPECT_EQ(edited.intFontSize, 20);
                                   step(QStringLiteral("save"));
                                 },
                                 [&] { step(QStringLiteral("reload")); }};
    app::RunSetupSequence(setup, dialog, [&](const QString& text) { reports << text; });
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(reports, failing.isEmpty() ? QStringList{} : QStringList{failing + QStringLiteral(" failed")});
  }
}

// The core runs SETUP on settings.ini: the exit values (the window's
// placement, the his-call the connection holds, DUPLEX) are written before
// the window opens on the record as loaded, the edited record only on OK,
// and the reload brings the file's values back into the core, the window
// and the connection.  A failure is logged and shown in the error box.
TEST_F(ConsoleCoreTest, SetupSavesAndReloadsSettingsIni) {
  const QByteArray xdgBefore = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", (AppDir() + QStringLiteral("xdg")).toLocal8Bit());
  const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", xdgBefore); });
  const QString ini = AppDir() + QStringLiteral("settings.ini");
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[PRG]\r\nFontSize=12\r\nHisCall=DL2XYZ\r\n[KVX]\r\nMyCall=DL1ABC\r\n");
  }
  class Dialog final : public app::ISettingsDialog {
   public:
    bool ok = false;
    QList<TSettings> shown;
    std::optional<TSettings> Edit(const TSettings& settings) override {
      shown << settings;
      if (!ok) return std::nullopt;
      TSettings edited = settings;
      edited.intFontSize = 20;
      edited.strMyCall = QStringLiteral("XX1XX");
      return edited;
    }
  };
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    app::TConsoleCore& core = Make();
    core.LoadSettings();
    EXPECT_EQ(views_.hisCallShown, "DL2XYZ");
    EXPECT_EQ(Inside(core).con.HisCallText(), "DL2XYZ");
    core.HisCallEdited(QStringLiteral("W1AW"));
    views_.placement = app::TMainPlacement{11, 22, 700, 520, 60, 70, 80};
    Dialog dialog;
    dialog.ok = ok;
    core.SetupClick(dialog);
    ASSERT_EQ(dialog.shown.size(), 1);
    EXPECT_EQ(dialog.shown[0].intFontSize, 12);  // the record as loaded before
    const platform::TIniFile saved(ini);
    EXPECT_EQ(saved.ReadString("PRG", "HisCall", {}), "W1AW");
    EXPECT_EQ(saved.ReadString("PRG", "MainLeft", {}), "11");
    EXPECT_EQ(saved.ReadString("PRG", "MainTop", {}), "22");
    EXPECT_EQ(saved.ReadString("PRG", "MainW", {}), "700");
    EXPECT_EQ(saved.ReadString("PRG", "HQsoDataD", {}), "80");
    EXPECT_EQ(saved.ReadString("PRG", "FontSize", {}), ok ? "20" : "12");
    // Reloaded: the core and the connection hold the file's values.
    EXPECT_EQ(core.Settings().intFontSize, ok ? 20 : 12);
    EXPECT_EQ(core.Settings().strMyCall, ok ? "XX1XX" : "DL1ABC");
    EXPECT_EQ(Inside(core).con.HisCallText(), "W1AW");
    EXPECT_EQ(views_.hisCallShown, "W1AW");
    EXPECT_TRUE(views_.errorBoxes.isEmpty());
    core_.reset();
    // The next round starts from the file as this one left it.
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[PRG]\r\nFontSize=12\r\nHisCall=DL2XYZ\r\n[KVX]\r\nMyCall=DL1ABC\r\n");
  }

  // settings.ini cannot be written (a folder stands in its place): both
  // saves fail, each is logged and shown, and the round still reloads.
  QFile::remove(ini);
  ASSERT_TRUE(QDir().mkdir(ini));
  app::TConsoleCore& core = Make();
  core.LoadSettings();
  views_.errorBoxes.clear();
  views_.lines.clear();
  Dialog dialog;
  dialog.ok = true;
  const int loadsBefore = views_.settingsShown.size();
  core.SetupClick(dialog);
  EXPECT_EQ(views_.errorBoxes.size(), 2);
  EXPECT_EQ(views_.Texts(logfmt::lkError).filter(QStringLiteral("Unable to write")).size(), 2);
  EXPECT_EQ(views_.settingsShown.size(), loadsBefore + 1);
}

// A broadcast id out of range is refused as the core loads settings.ini:
// the error message dialog says so and the id is cleared.
TEST_F(ConsoleCoreTest, ALoadRefusesABadBroadcastIdInTheErrorDialog) {
  const struct {
    const char* value;
    const char* loaded;
    bool refused;
  } cases[] = {{"199", "199", false}, {"200", "", true}, {"x", "", true}, {"", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    QFile f(AppDir() + QStringLiteral("settings.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray("[KVX]\r\nMyBc=") + c.value + "\r\n");
    f.close();
    app::TConsoleCore& core = Make();
    views_.msgErrors.clear();
    core.LoadSettings();
    EXPECT_EQ(core.Settings().strMyBc, c.loaded);
    EXPECT_EQ(views_.msgErrors, c.refused ? QStringList{"Invalid Broadcast ID!"} : QStringList{});
    core_.reset();
  }
}

// ---- the run look ----

TEST_F(ConsoleCoreTest, RunStateShowsItsLookAndOnlyTheStoppedOneDropsTheCommandLine) {
  // The command line asks for RUN, a call and a frequency: the start-up
  // timer's end reads it and runs RUN on the test modem.
  app::TConsoleCore& core = MakeOnModem({}, {}, {}, {"-r", "-c:dl1abc", "-f:14100000"});
  core.StartUp();
  vt_.Advance(Inside(core).timStartup.interval());
  ASSERT_TRUE(core.Running());
  ASSERT_TRUE(Inside(core).hm.PollLoopRunning());
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running ? "running" : "stopped");
    // The running look before kept what the command line gave.
    ASSERT_TRUE(Inside(core).CmdLineData.bolCmdRun);
    ASSERT_EQ(Inside(core).CmdLineData.strCmdCall, QStringLiteral("DL1ABC"));
    ASSERT_FALSE(Inside(core).CmdLineData.strCmdQrg.isEmpty());
    views_.looks.clear();
    views_.mainTicks.clear();
    const int updates = views_.statusUpdates;

    core.SetRunState(running);
    EXPECT_EQ(core.Running(), running);
    ASSERT_EQ(views_.looks.size(), 1);
    EXPECT_EQ(views_.looks[0].runCaption, running ? "STOP" : "RUN");
    EXPECT_EQ(views_.looks[0].runDown, running);
    EXPECT_EQ(views_.statusUpdates, updates + 1);
    // The clock shows at once when RUN starts.
    EXPECT_EQ(views_.mainTicks.size(), running ? 1 : 0);
    EXPECT_EQ(Inside(core).CmdLineData.strCmdCall.isEmpty(), !running);
    EXPECT_EQ(Inside(core).CmdLineData.strCmdQrg.isEmpty(), !running);
    EXPECT_EQ(Inside(core).CmdLineData.bolCmdRun, running);
  }
}

// ---- REMOTE, SCAN and the scan timer ----

// The core keeps the switches' state: each click toggles it there, the
// window is told what to show, and the sequence runs.  F12 turns REMOTE on
// first and its first tick stops the scanner (no scan frequency).
TEST_F(ConsoleCoreTest, SwitchClicksToggleTheCoresStateAndTheWindowShowsIt) {
  app::TConsoleCore& core = Make();
  Steps(core).ApplySettings(TSettings{}, {});
  core.ClickScan();
  EXPECT_EQ(views_.remoteShown, QList<bool>{true});
  EXPECT_EQ(views_.scanShown, (QList<bool>{true, false}));
  EXPECT_TRUE(core.RemoteDown());
  EXPECT_TRUE(Inside(core).remoteScan.Remote());
  EXPECT_FALSE(core.ScanDown());
  EXPECT_FALSE(Inside(core).timScan.isActive());
  EXPECT_EQ(views_.Texts(), (QStringList{"Turned remote on...", "Turned scanner on...", "No scan frequency defined!",
                                         "Turned scanner off..."}));

  views_.lines.clear();
  core.ClickRemote();
  EXPECT_EQ(views_.remoteShown, (QList<bool>{true, false}));
  EXPECT_FALSE(core.RemoteDown());
  EXPECT_FALSE(Inside(core).remoteScan.Remote());
  EXPECT_EQ(views_.Texts(), QStringList{"Turned remote off..."});
}

// ---- the operator switches ----

// B, ERR BIN-RX, DUPLEX and ALE ONLY live in the core: a click turns the
// switch over and the window is told; the duplex view starts on.
TEST_F(ConsoleCoreTest, OperatorSwitchClicksTurnTheCoresStateOverAndTheWindowShowsIt) {
  using app::TOperatorSwitch;
  const struct {
    const char* name;
    TOperatorSwitch sw;
    bool downAtStart;
  } cases[] = {
      {"B", TOperatorSwitch::Bin, false},
      {"ERR BIN-RX", TOperatorSwitch::ErrBinRx, false},
      {"DUPLEX", TOperatorSwitch::Duplex, true},
      {"ALE ONLY", TOperatorSwitch::AleOnly, false},
  };
  app::TConsoleCore& core = Make();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    views_.switchesShown.clear();
    EXPECT_EQ(core.SwitchDown(c.sw), c.downAtStart);
    core.ClickSwitch(c.sw);
    EXPECT_EQ(core.SwitchDown(c.sw), !c.downAtStart);
    core.ClickSwitch(c.sw);
    EXPECT_EQ(core.SwitchDown(c.sw), c.downAtStart);
    EXPECT_EQ(views_.switchesShown, (QList<std::pair<TOperatorSwitch, bool>>{{c.sw, !c.downAtStart},
                                                                             {c.sw, c.downAtStart}}));
  }
  // Only the switch clicked turned: each ended where it started.
  for (const auto& c : cases) EXPECT_EQ(core.SwitchDown(c.sw), c.downAtStart) << c.name;
}

// RUN's running look holds DUPLEX down in the core.
TEST_F(ConsoleCoreTest, TheRunningLookHoldsDuplexDown) {
  app::TConsoleCore& core = Make();
  core.ClickSwitch(app::TOperatorSwitch::Duplex);  // the operator lets it up
  ASSERT_FALSE(core.SwitchDown(app::TOperatorSwitch::Duplex));
  views_.switchesShown.clear();
  core.SetRunState(true);
  EXPECT_TRUE(Inside(core).switches.DuplexOn());
  EXPECT_EQ(views_.switchesShown,
            (QList<std::pair<app::TOperatorSwitch, bool>>{{app::TOperatorSwitch::Duplex, true}}));
}

// The peer layer reads the core's switches: DUPLEX chooses the view
// received text goes to, B shows a received file as a hex dump, ERR
// BIN-RX spoils one received file's check and is released by it.
TEST_F(ConsoleCoreTest, ThePeerLayerReadsTheCoresSwitches) {
  using app::TOperatorSwitch;
  app::TConsoleCore& core = Make();
  OpenLink(core);
  TSettings advanced;
  advanced.bolAdvLogOn = true;  // a good check is logged
  Steps(core).ApplySettings(advanced, {});
  ASSERT_TRUE(QDir(AppDir()).mkpath(QStringLiteral("receive")));
  // What a connection's reset leaves in host mode: the normal data mode.
  Drive(core).con.ResetConData();

  for (const bool duplex : {true, false}) {
    SCOPED_TRACE(duplex ? "DUPLEX down" : "DUPLEX up");
    Drive(core).switches.Set(TOperatorSwitch::Duplex, duplex);
    views_.chatText.clear();
    views_.duplexText.clear();
    Drive(core).peerSession.proto.DoDataChnRx("hello\r");
    EXPECT_EQ(views_.duplexText.contains("hello"), duplex);
    EXPECT_EQ(views_.chatText.contains("hello"), !duplex);
  }
  Drive(core).switches.Set(TOperatorSwitch::Duplex, true);

  const QByteArray content = "xyz";
  const auto receive = [&](const char* name) {
    views_.duplexText.clear();
    views_.lines.clear();
    Drive(core).peerSession.proto.DoDataChnRx("##bin##1|0|3|" + QByteArray::number(Crc16X25(content)) + '|' + name +
                                       '\r' + content + "\r##end##\r");
    return views_.Texts().join(QLatin1Char('\n'));
  };
  const QString good = receive("a.txt");
  EXPECT_TRUE(good.contains(QStringLiteral("CRC Ok!"))) << good.toStdString();
  EXPECT_FALSE(views_.duplexText.contains("0x000000:"));

  core.ClickSwitch(TOperatorSwitch::Bin);
  receive("b.txt");
  EXPECT_TRUE(views_.duplexText.contains("0x000000: 78 79 7A")) << views_.duplexText.toStdString();
  core.ClickSwitch(TOperatorSwitch::Bin);

  core.ClickSwitch(TOperatorSwitch::ErrBinRx);
  views_.switchesShown.clear();
  const QString spoilt = receive("c.txt");
  EXPECT_TRUE(spoilt.contains(QStringLiteral("BIN transfer CRC error"))) << spoilt.toStdString();
  EXPECT_FALSE(core.SwitchDown(TOperatorSwitch::ErrBinRx));
  EXPECT_EQ(views_.switchesShown,
            (QList<std::pair<TOperatorSwitch, bool>>{{TOperatorSwitch::ErrBinRx, false}}));
  const QString again = receive("d.txt");
  EXPECT_TRUE(again.contains(QStringLiteral("CRC Ok!"))) << again.toStdString();
}

// ALE ONLY, read at the call: with the ALE setup model in ALE mode, a call
// links by ALE only while the switch is down.
TEST_F(ConsoleCoreTest, AleOnlyDecidesTheKindOfAnAleCall) {
  app::TConsoleCore& core = Make();
  Steps(core).ApplySettings(TSettings{}, {});
  TAleSetup model([](const QString& m) { ADD_FAILURE() << "ALE setup error: " << m.toStdString(); });
  model.bolAleOn = true;
  TAleSetupAccess access(model);
  Drive(core).session.SetAleSetup(&access);
  core.HisCallEdited(QStringLiteral("DL2XYZ"));
  for (const bool aleOnly : {true, false}) {
    SCOPED_TRACE(aleOnly ? "ALE ONLY down" : "ALE ONLY up");
    Drive(core).switches.Set(app::TOperatorSwitch::AleOnly, aleOnly);
    core.ChangeStatePro(psIdle);
    core.CallClick();
    EXPECT_EQ(Inside(core).con.ConData().ctDir, aleOnly ? ctOutAleOnly : ctOutAleMirbak);
  }
  Drive(core).session.SetAleSetup(nullptr);
}

// Each debug switch the core names sets its own engine flag and no other,
// both ways; the panel's order is the table's; a name no switch has is
// refused.
TEST_F(ConsoleCoreTest, DebugSwitchesSetTheirOwnEngineFlagByName) {
  app::TConsoleCore& core = Make();
  struct Case {
    const char* name;
    const bool* flag;  // read here; only SetDebugSwitch sets it
  };
  const Case cases[] = {
      {"Poll", &Inside(Inside(core).hm).poll.bolPollOn},         {"V24", &Inside(Inside(core).hm).disp.bolV24Off},
      {"ErrToKvx", &Inside(Inside(core).hm).proto.bolErrToKvx},  {"ErrFromKvx", &Inside(Inside(core).hm).proto.bolErrFromKvx},
      {"SimScanStop", &Inside(Inside(core).hm).disp.bolSimScanStop},
  };
  QStringList names;
  for (const app::TDebugSwitch& sw : app::DebugSwitches()) names << sw.name;
  EXPECT_EQ(names, (QStringList{"Poll", "V24", "ErrToKvx", "ErrFromKvx", "SimScanStop"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromLatin1(c.name);
    QList<bool> before;
    for (const Case& o : cases) before << *o.flag;
    EXPECT_EQ(core.DebugSwitchOn(name), *c.flag);
    core.SetDebugSwitch(name, !*c.flag);
    for (std::size_t i = 0; i < std::size(cases); ++i)
      EXPECT_EQ(*cases[i].flag, &cases[i] == &c ? !before[i] : before[i]) << cases[i].name;
    EXPECT_EQ(core.DebugSwitchOn(name), !before[&c - cases]);
    core.SetDebugSwitch(name, before[&c - cases]);
    EXPECT_EQ(*c.flag, before[&c - cases]);
  }
  EXPECT_THROW(core.SetDebugSwitch(QStringLiteral("Pol"), true), std::invalid_argument);
  EXPECT_THROW(static_cast<void>(core.DebugSwitchOn(QStringLiteral("poll"))), std::invalid_argument);
}

// The scan timer ticks the scan sequence a second after it started, also
// while a sequence waits for the radio: an ICOM radio's remote-on wait
// lets the tick stop the scanner before it was announced as on.
TEST_F(ConsoleCoreTest, ScanTimerTicksTheScanSequenceOnceASecond) {
  app::TConsoleCore& core = Make();
  TSettings settings;
  settings.intTrxTyp = 5;  // ICOM NMEA: 1 s after remote on
  Steps(core).ApplySettings(settings, {});
  const QString advice = QStringLiteral("No scan frequency defined!");

  core.ClickScan();
  EXPECT_EQ(vt_.Now(), app::TRemoteScan::kRemoteOnWaitMs);
  EXPECT_EQ(views_.Texts(), (QStringList{"Turned remote on...", advice, "Turned scanner off..."}));
  EXPECT_EQ(Inside(core).remoteScan.ScanTicks(), 1);
  EXPECT_FALSE(core.ScanDown());
  EXPECT_TRUE(core.RemoteDown());
  EXPECT_FALSE(Inside(core).timScan.isActive());

  // A scanner kept running with its timer on: the next tick a second on.
  views_.lines.clear();
  HoldScanDown(Drive(core).remoteScan);
  Drive(core).timScan.start();
  vt_.Advance(999);
  EXPECT_TRUE(views_.lines.isEmpty());
  vt_.Advance(1);
  EXPECT_EQ(views_.Texts(), (QStringList{advice, "Turned scanner off..."}));
  EXPECT_EQ(Inside(core).remoteScan.ScanTicks(), 2);
  EXPECT_FALSE(Inside(core).timScan.isActive());
  EXPECT_EQ(views_.scanShown.last(), false);
  vt_.Advance(5000);
  EXPECT_EQ(Inside(core).remoteScan.ScanTicks(), 2);
}

// ---- a settings load ----

struct SettingsCase {
  const char* name;
  int comLan;         // PRG/ComLan
  TComLan before;     // the link kind before the load
  int dwellSeconds;   // TRX/DWELL
  TComLan expectedComLan;
  TLinkKind expectedLink;
  int expectedDwellTicks;
};
// Failure messages name the case.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class ConsoleCoreSettings : public ConsoleCoreTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(ConsoleCoreSettings, SetTheModemTheLinkKindAndTheScanDwell) {
  const SettingsCase& c = GetParam();
  app::TConsoleCore& core = Make();
  // The link kind before: what an earlier load chose.
  ChangeSettings(core, [&c](TSettings& s) { s.intComLan = c.before == clLan ? 1 : 0; });
  ASSERT_EQ(Inside(core).DeviceData.ComLan, c.before);
  TSettings settings;
  settings.intComLan = c.comLan;
  settings.intTrxDwell = c.dwellSeconds;
  settings.strKvxIp = QStringLiteral(" 192.0.2.7 ");
  settings.intKvxIpPort = 4001;
  const app::TModemChoice modem = Steps(core).ApplySettings(settings, {});

  EXPECT_EQ(Inside(core).DeviceData.ComLan, c.expectedComLan);
  EXPECT_EQ(Inside(core).DeviceData.intScanDWell, c.expectedDwellTicks);
  // The console drives a KVX only, over CRC host mode on data channel 4.
  EXPECT_EQ(modem.modemTyp, mtKvx);
  EXPECT_EQ(Inside(core).DeviceData.ModemTyp, mtKvx);
  EXPECT_EQ(Inside(core).DeviceData.bytDatChn, 4);
  EXPECT_TRUE(Inside(core).DeviceData.bolCrcHost);
  EXPECT_EQ(Inside(core).programLog.FileName(), "Program.log");
  EXPECT_TRUE(views_.Texts(logfmt::lkError).isEmpty());
  // A start opens the link of that kind with the loaded settings.
  Drive(core).session.OpenComLan();
  ASSERT_EQ(linkKinds_.size(), 1);
  EXPECT_EQ(linkKinds_[0], c.expectedLink);
  ASSERT_EQ(link_->opens.size(), 1);
  if (c.expectedLink == TLinkKind::Lan) {
    EXPECT_EQ(link_->opens[0].host, "192.0.2.7");
    EXPECT_EQ(link_->opens[0].port, 4001);
  }
}

const SettingsCase kSettingsCases[] = {
    {"Serial", 0, clLan, 5, clCom, TLinkKind::Serial, 5},
    {"Lan", 1, clCom, 30, clLan, TLinkKind::Lan, 30},
    {"UnknownAccessKeepsLan", 7, clLan, 3, clLan, TLinkKind::Lan, 3},
    {"NoAccessKeepsSerial", -1, clCom, 12, clCom, TLinkKind::Serial, 12},
};
INSTANTIATE_TEST_SUITE_P(Access, ConsoleCoreSettings, ::testing::ValuesIn(kSettingsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleCoreTest, SettingsReadErrorIsLoggedAfterTheLogFileOpens) {
  app::TConsoleCore& core = Make();
  Steps(core).ApplySettings(TSettings{}, QStringLiteral("permission denied"));
  const QString expected =
      QStringLiteral("Cannot read %1settings.ini (permission denied): default settings are used.").arg(AppDir());
  EXPECT_EQ(views_.Texts(logfmt::lkError), QStringList{expected});
  const QStringList file = LogFileLines();
  ASSERT_EQ(file.size(), 1);
  EXPECT_TRUE(file[0].endsWith(expected));
}

TEST_F(ConsoleCoreTest, ALogFileThatCannotBeOpenedIsToldAndLinesStillReachTheView) {
  // A plain file where the log folder belongs.
  {
    QFile blocker(AppDir() + QStringLiteral("log"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  app::TConsoleCore& core = Make();
  Steps(core).ApplySettings(TSettings{}, {});
  EXPECT_EQ(views_.msgErrors, QStringList{"Can't open program log for writing."});
  EXPECT_TRUE(Inside(core).programLog.FileName().isEmpty());
  core.AddLogInfo(QStringLiteral("still shown"));
  EXPECT_EQ(views_.Texts(), QStringList{"still shown"});
}

// ---- the main timer ----

TEST_F(ConsoleCoreTest, MainTimerTicksTheViewEverySecondWithTheSessionClocksLocalTime) {
  app::TConsoleCore& core = Make();
  Steps(core).ApplySettings(TSettings{}, {});
  core.Start();
  vt_.Advance(999);
  EXPECT_TRUE(views_.mainTicks.isEmpty());
  EXPECT_TRUE(Inside(Inside(core).hm).queues.strlTxCmd.isEmpty());
  vt_.Advance(2001);
  ASSERT_EQ(views_.mainTicks.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(views_.mainTicks[i], kStartUtc.addSecs(i + 1).toLocalTime());
  // A second after the start the scan accept is released on the data
  // channel, once.
  EXPECT_EQ(Inside(Inside(core).hm).queues.strlTxCmd, QStringList{"0004%W1"});
}

// The main timer counts a connection's idle seconds: after 300 of them
// without traffic the connection is ended with the time-out message.
TEST_F(ConsoleCoreTest, MainTimerEndsAnIdleConnectionAfter300Seconds) {
  app::TConsoleCore& core = Make();
  Steps(core).ApplySettings(TSettings{}, {});
  Drive(core).con.SetConnectionKind(ctInMirbak);
  Drive(core).con.SetPeer("DL2XYZ", "DL2XYZ");
  Drive(core).con.ConnectionEstablished();
  ASSERT_TRUE(Inside(core).con.ConData().bolConnected);
  const TProStep connected = Inside(core).con.ProStep();
  core.Start();

  vt_.Advance(299 * 1000);
  EXPECT_EQ(Inside(core).con.SecondsWithoutData(), 299);
  EXPECT_FALSE(views_.Texts(logfmt::lkError).contains("No operation time out..."));
  EXPECT_EQ(Inside(core).con.ProStep(), connected);
  vt_.Advance(1000);
  EXPECT_TRUE(views_.Texts(logfmt::lkError).contains("No operation time out..."))
      << views_.Texts().join('\n').toStdString();
  EXPECT_EQ(Inside(core).con.ProStep(), psDiscMsg);
  QByteArray data;
  for (const THmDataItem& item : Inside(Inside(core).hm).queues.strlTxData) data += item.data;
  EXPECT_TRUE(data.contains("No operation time out...\r")) << data.toStdString();
}

TEST_F(ConsoleCoreTest, AFailingTickBecomesAnErrorLineAndTheTimerGoesOn) {
  app::TConsoleCore& core = Make();
  core.Start();
  views_.onMainTick = [this] {
    views_.onMainTick = {};
    throw std::runtime_error("view gone wrong");
  };
  vt_.Advance(1000);
  EXPECT_EQ(views_.Texts(logfmt::lkError), QStringList{"view gone wrong"});
  vt_.Advance(1000);
  EXPECT_EQ(views_.mainTicks.size(), 2);
}


// ---- SEND FILE ----

// A station counts as connected, but only while host mode runs is SEND FILE
// offered and a file queued; otherwise the file would wait for a link that
// carries nothing, and the log says so instead.
TEST_F(ConsoleCoreTest, SendFileIsOfferedAndQueuedOnlyWhileHostModeRuns) {
  struct Case {
    const char* name;
    std::function<void(app::TConsoleCore&)> state;
    bool running;
    const char* refusal;  // why the file is not sent
  };
  const char* const kNotRunning = "File \"note.txt\" not sent: host mode is not running.";
  const Case cases[] = {
      {"RUN not pressed", [](app::TConsoleCore&) {}, false, kNotRunning},
      {"host mode runs", [](app::TConsoleCore& c) { Drive(c).hm.StartPollLoop(false); }, true, nullptr},
      {"a stop is asked for",
       [](app::TConsoleCore& c) {
         Drive(c).hm.StartPollLoop(false);
         Drive(c).hm.RequestStop();
       },
       false, "File \"note.txt\" not sent: host mode is stopping."},
      {"the link was lost",
       [this](app::TConsoleCore& c) {
         Drive(c).hm.StartPollLoop(false);
         // No good answer for the loss time, and ten failed exchanges: the
         // poll loop gives the link up.
         vt_.Advance(THmPoll::kLossAfterMs);
         for (int i = 0; i < THmPoll::kMaxExpiries; ++i) Drive(Drive(c).hm).poll.RequestRepeat();
         ASSERT_TRUE(Inside(Inside(c).hm).poll.bolKvxConLost);
       },
       false, kNotRunning},
      {"after STOP",
       [](app::TConsoleCore& c) {
         Drive(c).hm.StartPollLoop(false);
         Drive(c).session.DeinitialKvxTerminal();  // where a stop ends
       },
       false, kNotRunning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::TConsoleCore& core = Make();
    OpenLink(core);
    Drive(core).con.SetConnectionKind(ctInMirbak);
    Drive(core).con.SetPeer("DL2XYZ", "DL2XYZ");
    Drive(core).con.ConnectionEstablished();
    c.state(core);
    ASSERT_TRUE(Inside(core).con.ConData().bolConnected);
    Drive(core).con.RefreshProState();
    EXPECT_EQ(core.HostModeRunning(), c.running);
    EXPECT_EQ(views_.controls.sendFileVisible, c.running);

    Drive(core).hm.ClearTxData();
    views_.lines.clear();
    const QString path = AppDir() + QStringLiteral("note.txt");
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("ABC");
    }
    core.SendFileClick(path);
    QList<QByteArray> items;
    for (const THmDataItem& item : Inside(Inside(core).hm).queues.strlTxData) items << item.data;
    const QStringList errors = views_.Texts(logfmt::lkError);
    if (c.running) {
      ASSERT_FALSE(items.isEmpty());
      EXPECT_TRUE(items.first().startsWith("##bin##1|0|3|")) << items.first().toStdString();
      EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    } else {
      EXPECT_TRUE(items.isEmpty()) << items.join('|').toStdString();
      EXPECT_EQ(errors, QStringList{QString::fromLatin1(c.refusal)});
      EXPECT_TRUE(views_.Texts(logfmt::lkInfo).filter("Transmit").isEmpty());
    }
    Drive(core).hm.HaltPollLoop();
    core_.reset();
  }
}

// The typed line leaves before the file, and the 2 s it is given pass on
// the session clock the core was given: its timers run meanwhile, SEND FILE
// is off and no byte of the file is queued until the wait is over.
TEST_F(ConsoleCoreTest, TheWaitBeforeAFileRunsOnTheCoresClock) {
  app::TConsoleCore& core = Make();
  OpenLink(core);
  core.Start();
  Drive(core).con.SetConnectionKind(ctInMirbak);
  Drive(core).con.SetPeer("DL2XYZ", "DL2XYZ");
  Drive(core).con.ConnectionEstablished();
  Drive(core).hm.StartPollLoop(false);
  const QString path = AppDir() + QStringLiteral("note.txt");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ABC");
  }
  const auto fileQueued = [&core] {
    for (const THmDataItem& item : Inside(Inside(core).hm).queues.strlTxData)
      if (item.data.startsWith("##bin##")) return true;
    return false;
  };
  views_.editorTyped = true;
  views_.mainTicks.clear();
  const qint64 start = vt_.Now();
  bool waited = false;
  duringWait_ = [&] {
    waited = true;
    EXPECT_EQ(vt_.Now() - start, peer::TFileTransfer::kSendWaitMs);
    EXPECT_EQ(views_.enters, 1);
    EXPECT_FALSE(views_.sendFileEnabled);
    EXPECT_FALSE(fileQueued());
  };
  core.SendFileClick(path);

  ASSERT_TRUE(waited);
  EXPECT_EQ(vt_.Now() - start, 2000);
  // The main timer ticked on the same clock while the line left.
  ASSERT_EQ(views_.mainTicks.size(), 2);
  EXPECT_EQ(views_.mainTicks[1], kStartUtc.addMSecs(start + 2000).toLocalTime());
  EXPECT_TRUE(views_.sendFileEnabled);
  EXPECT_TRUE(fileQueued());
  EXPECT_EQ(pumps_, 0);  // a small file is read in one go
  Drive(core).hm.HaltPollLoop();
}

// A file of more than kItemsPerPump items runs the waiting events of the
// core's clock between its blocks; without a typed line nothing waits.
TEST_F(ConsoleCoreTest, ALargeFileRunsTheCoresEventsWhileItIsRead) {
  app::TConsoleCore& core = Make();
  OpenLink(core);
  Drive(core).con.SetConnectionKind(ctInMirbak);
  Drive(core).con.SetPeer("DL2XYZ", "DL2XYZ");
  Drive(core).con.ConnectionEstablished();
  Drive(core).hm.StartPollLoop(false);
  constexpr int kBlock = peer::TFileTransfer::kItemSize * peer::TFileTransfer::kItemsPerPump;
  const QString path = AppDir() + QStringLiteral("large.bin");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(2 * kBlock + 1, 'x'));
  }
  Drive(core).hm.ClearTxData();
  const qint64 start = vt_.Now();
  core.SendFileClick(path);
  EXPECT_EQ(pumps_, 2);
  EXPECT_EQ(vt_.Now(), start);
  ASSERT_FALSE(Inside(Inside(core).hm).queues.strlTxData.isEmpty());
  const QByteArray header = Inside(Inside(core).hm).queues.strlTxData.first().data;
  EXPECT_TRUE(header.startsWith("##bin##1|0|" + QByteArray::number(2 * kBlock + 1) + '|')) << header.toStdString();
  Drive(core).hm.HaltPollLoop();
}

// ---- text macros ----

// welcome.txt goes out when a connection is established: its time and date
// macros read the session clock the core was given, not the system clock,
// and the local ones turn its UTC into the zone's time (summer time here).
TEST_F(ConsoleCoreTest, TimeMacrosReadTheSessionClock) {
  const ScopedTimeZone zone(ScopedTimeZone::kCentralEurope);
  {
    QFile f(AppDir() + QStringLiteral("welcome.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%timeu% %dayu%.%monu%.%yearlu%|%time% %day%.%mon%.%yearl%\r\n");
  }
  app::TConsoleCore& core = Make();
  Steps(core).ApplySettings(TSettings{}, {});
  vt_.Advance((3 * 3600 + 25 * 60) * 1000);  // 10:33:09 UTC on the session clock
  Drive(core).con.SetConnectionKind(ctInMirbak);
  Drive(core).con.SetPeer("DL2XYZ", "DL2XYZ");
  Drive(core).con.ConnectionEstablished();

  QList<QByteArray> items;
  for (const THmDataItem& item : Inside(Inside(core).hm).queues.strlTxData) items << item.data;
  // 07:08:09 + 3:25 = 10:33 UTC on 6 May; central European summer time
  // is two hours ahead: 12:33 local.
  const QByteArray expected = "10:33 06.05.2026|12:33 06.05.2026\r";
  EXPECT_TRUE(items.contains(expected)) << items.join('|').toStdString();
}

// ---- a whole run on the test modem ----

// The core started and stopped over the test modem on its in-memory link:
// the poll loop's pacer runs on the core's own timer source (the clock
// handed in names no pacer timers), so a run of virtual seconds polls the
// modem at the pacer's pace without any real waiting.
TEST_F(ConsoleCoreTest, RunPollsOnTheCoresTimersAndStopLeavesHostMode) {
  app::TConsoleCore& core = MakeOnModem();
  ModemEmulator& emu = *emu_;

  core.RunClick();
  ASSERT_TRUE(Inside(core).hm.PollLoopRunning());
  ASSERT_TRUE(core.Running());
  const auto frames = [&emu] {
    int n = 0;
    for (const ModemEmulator::Event& e : emu.Events()) n += e.kind == ModemEmulator::EventKind::Frame ? 1 : 0;
    return n;
  };
  const int afterStart = frames();
  vt_.Advance(10000);
  // Idle polls at the slow pace: about one every 200 ms and never more
  // often, whatever the modem answers.
  const int polled = frames() - afterStart;
  EXPECT_GE(polled, 10);
  EXPECT_LE(polled, 10000 / TPollHostmode::kSlowMs + 1);

  // RUN again stops: host mode is left and the link closed, on the same
  // virtual time.
  core.RunClick();
  for (int i = 0; i < 200 && Inside(core).hm.PollLoopRunning(); ++i) vt_.Advance(50);
  EXPECT_FALSE(Inside(core).hm.PollLoopRunning());
  for (int i = 0; i < 200 && Inside(core).session.ComLanOpen(); ++i) vt_.Advance(50);
  EXPECT_FALSE(Inside(core).session.ComLanOpen());
  EXPECT_FALSE(core.Running());
  bool leftHostMode = false;
  for (const ModemEmulator::Event& e : emu.Events())
    leftHostMode = leftHostMode || e.kind == ModemEmulator::EventKind::TerminalModeEntered;
  EXPECT_TRUE(leftHostMode);
  core.Shutdown();
  core_.reset();
}

// The link is given up after 20 s without a good answer on the steady
// clock: the time of day stepping on (a time sync, a resume from suspend)
// does not lose it at the first ten spoilt answers, nor does it stepping
// back hold the loss of a silent modem off.
TEST_F(ConsoleCoreTest, TheLinkLossIsTimedOnTheSteadyClockNotTheTimeOfDay) {
  qint64 timeOfDayStep = 0;
  app::TConsoleCore& core =
      MakeOnModem({}, [&] { return kStartUtc.addMSecs(vt_.Now() + timeOfDayStep); }, [this] { return vt_.Now(); });
  ModemEmulator& emu = *emu_;
  core.RunClick();
  ASSERT_TRUE(Inside(core).hm.PollLoopRunning());
  vt_.Advance(5000);
  const auto lost = [&] {
    for (const RecordingViews::Shown& l : views_.lines)
      if (l.text == QStringLiteral("Lost KVX connection...")) return true;
    return false;
  };

  // An hour on, then 3 s of spoilt answers: more than ten failures.
  timeOfDayStep = 3600 * 1000;
  emu.Host().CorruptAllAnswers(true);
  vt_.Advance(3000);
  emu.Host().CorruptAllAnswers(false);
  vt_.Advance(3000);
  EXPECT_FALSE(lost());
  ASSERT_TRUE(Inside(core).hm.PollLoopRunning());

  // Two hours back, and the modem falls silent.
  timeOfDayStep -= 2 * 3600 * 1000;
  emu.Host().SetSilent(true);
  const qint64 silentFrom = vt_.Now();
  for (int i = 0; i < 1200 && !lost(); ++i) vt_.Advance(50);
  ASSERT_TRUE(lost());
  EXPECT_GE(vt_.Now() - silentFrom, THmPoll::kLossAfterMs);
  EXPECT_LE(vt_.Now() - silentFrom, THmPoll::kLossAfterMs + 2500);
  core.Shutdown();
  core_.reset();
}

// ---- the settings window's tools ----

// The settings window's side of the tools: the settings it shows.
class ShownSettings final : public IModemTestView {
 public:
  TSettings CurrentSettings() const override { return settings; }
  int Level(TTestMode mode) const override { return mode == TTestMode::Fska ? settings.intFska : settings.intPska; }
  void FocusLevel(TTestMode) override {}
  void Refresh() override {}
  void CopyToClipboard(const QString&) override {}
  void ShowInfo(const QString&) override {}
  void ShowError(const QString&) override {}
  TSettings settings;
};

struct ToolLinkCase {
  const char* name;
  int loadedComLan, shownComLan;  // 0 serial, 1 LAN
  TLinkKind loadedKind, shownKind;
};
void PrintTo(const ToolLinkCase& c, std::ostream* os) { *os << c.name; }

class ConsoleCoreModemTool : public ConsoleCoreTest, public ::testing::WithParamInterface<ToolLinkCase> {};

// A tool runs on the link and with the call and level the settings window
// shows, while the loaded settings record and link choice stay as they
// were: during the run, after it, and for the next RUN.
TEST_P(ConsoleCoreModemTool, RunsOnTheShownLinkAndLeavesTheLoadedSettingsAlone) {
  const ToolLinkCase& c = GetParam();
  ModemEmulator emu(ModemEmulator::Transport::Memory);
  emu.UseClock(vt_.Source(), [this] { return vt_.Now(); }, [this](int ms) { vt_.Advance(ms); });
  ASSERT_TRUE(emu.Start());
  QList<TLinkKind> created;
  app::TConsoleTime time{vt_.Source(),
                         TSessionClock{[this](int ms) { vt_.Advance(ms); },
                                       [this] { return kStartUtc.addMSecs(vt_.Now()); }},
                         [&emu, &created](TLinkKind kind) {
                           created << kind;
                           return emu.CreateLink(kind);
                         }};
  core_ = std::make_unique<app::TConsoleCore>(
      QStringList{}, AppDir(), app::TConsoleViews{views_, views_, views_, views_, views_, views_, views_, views_},
      std::move(time));
  views_.core = core_.get();
  app::TConsoleCore& core = *core_;
  TSettings loaded;
  loaded.strMyCall = QStringLiteral("DL1ABC");
  loaded.intComLan = c.loadedComLan;
  loaded.strKvxDevice = QStringLiteral("/dev/ttyMEM0");
  loaded.strKvxIp = QStringLiteral("10.0.0.1");
  loaded.intKvxIpPort = 3000;
  loaded.intFska = 60;
  Steps(core).ApplySettings(loaded, {});
  const TComLan loadedComLan = Inside(core).DeviceData.ComLan;

  ShownSettings shown;
  shown.settings = loaded;
  shown.settings.strMyCall = QStringLiteral("DL2XYZ");
  shown.settings.intComLan = c.shownComLan;
  shown.settings.strKvxDevice = QStringLiteral("/dev/ttyMEM1");
  shown.settings.strKvxIp = QStringLiteral("127.0.0.1");
  shown.settings.intKvxIpPort = 4000;
  shown.settings.intFska = 75;
  TModemTest tool(core.ModemTerminal(), shown, AppDir(), vt_.Source());

  // The loaded record as it must stay, field by field.
  const auto expectLoaded = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(core.Settings().intComLan, loaded.intComLan);
    EXPECT_EQ(core.Settings().strMyCall, loaded.strMyCall);
    EXPECT_EQ(core.Settings().strKvxDevice, loaded.strKvxDevice);
    EXPECT_EQ(core.Settings().strKvxIp, loaded.strKvxIp);
    EXPECT_EQ(core.Settings().intKvxIpPort, loaded.intKvxIpPort);
    EXPECT_EQ(core.Settings().intFska, loaded.intFska);
    EXPECT_EQ(Inside(core).DeviceData.ComLan, loadedComLan);
  };

  tool.SwitchClick(TTestMode::Fska, true);
  ASSERT_TRUE(tool.On(TTestMode::Fska));
  ASSERT_TRUE(Inside(core).session.ComLanOpen());
  EXPECT_EQ(Inside(core).session.LinkConfigInUse().kind, c.shownKind);
  EXPECT_EQ(Inside(core).session.LinkName(), c.shownKind == TLinkKind::Lan ? QStringLiteral("127.0.0.1:4000")
                                                                   : QStringLiteral("/dev/ttyMEM1"));
  EXPECT_EQ(Inside(core).DeviceData.astrMyCall, QByteArray("DL2XYZ"));
  EXPECT_TRUE(emu.Commands().contains("FSKA 75"));
  EXPECT_FALSE(emu.Commands().contains("FSKA 60"));
  expectLoaded("while the test transmission runs");
  // The modem's answers come back on the shown link, also while the
  // loaded record names the other kind: the level goes out at the tick.
  vt_.Advance(500);
  EXPECT_EQ(emu.fskaLevel, 75);
  EXPECT_EQ(emu.txMode, 1);

  tool.SwitchClick(TTestMode::Fska, false);
  EXPECT_FALSE(Inside(core).session.ComLanOpen());
  EXPECT_EQ(emu.txMode, 0);
  expectLoaded("after the test transmission");

  // The next RUN opens the loaded link with the loaded values again.
  core.RunClick();
  ASSERT_TRUE(Inside(core).session.ComLanOpen());
  EXPECT_EQ(Inside(core).session.LinkConfigInUse().kind, c.loadedKind);
  EXPECT_EQ(Inside(core).DeviceData.astrMyCall, QByteArray("DL1ABC"));
  ASSERT_FALSE(created.isEmpty());
  EXPECT_EQ(created.first(), c.shownKind);
  EXPECT_EQ(created.last(), c.loadedKind);
  expectLoaded("after RUN");
  Drive(core).hm.HaltPollLoop();
  core.Shutdown();
  core_.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Links, ConsoleCoreModemTool,
    ::testing::Values(ToolLinkCase{"LoadedSerialShownLan", 0, 1, TLinkKind::Serial, TLinkKind::Lan},
                      ToolLinkCase{"LoadedLanShownSerial", 1, 0, TLinkKind::Lan, TLinkKind::Serial}),
    [](const ::testing::TestParamInfo<ToolLinkCase>& info) { return std::string(info.param.name); });

// Host mode ending while a file moves (the operator's STOP and a lost link
// both end in the de-initialisation): the transfer is reported as cut, what
// arrived of a received file stays in its file, and the speed display ends
// instead of running on with a transfer that no longer moves.
TEST_F(ConsoleCoreTest, AFileMovingWhenHostModeEndsIsReportedCutAndItsDisplayEnds) {
  const struct {
    const char* name;
    bool sending;
    const char* line;
  } cases[] = {
      {"receiving", false, "Error > BIN-RX unexpected interruption... "},
      {"sending", true, "Error > BIN-TX unexpected interruption... "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app::TConsoleCore& core = Make();
    OpenLink(core);
    ASSERT_TRUE(QDir(AppDir()).mkpath(QStringLiteral("receive")));
    Drive(core).con.ResetConData();  // the normal data mode of host mode
    const QByteArray header = "##bin##1|0|1000|4660|cut.bin\r";
    const QByteArray part(300, 'x');
    if (c.sending)
      Drive(core).peerSession.proto.OnDataEcho(header + part);
    else
      Drive(core).peerSession.proto.DoDataChnRx(header + part);
    ASSERT_TRUE(c.sending ? Inside(core).ft.TxRunning() : Inside(core).ft.RxRunning());
    ASSERT_TRUE(views_.speedPanelShown);
    ASSERT_TRUE(Inside(core).transferDisplay.timSpeed.isActive());

    Drive(core).session.DeinitialKvxTerminal();

    EXPECT_FALSE(Inside(core).ft.TxRunning());
    EXPECT_FALSE(Inside(core).ft.RxRunning());
    EXPECT_FALSE(views_.speedPanelShown);
    EXPECT_FALSE(Inside(core).transferDisplay.timSpeed.isActive());
    const QStringList cut = LogFileLines().filter(QString::fromLatin1(c.line));
    ASSERT_EQ(cut.size(), 1) << LogFileLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(cut.first().contains(QStringLiteral("(300 of 1000 bytes in"))) << cut.first().toStdString();
    if (!c.sending) {
      QFile kept(AppDir() + QStringLiteral("receive/cut.bin"));
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
      EXPECT_EQ(kept.readAll(), part);
    }
    // Bytes that still come are not taken for the file.
    Drive(core).peerSession.proto.DoDataChnRx(QByteArray(50, 'y'));
    EXPECT_FALSE(Inside(core).ft.RxRunning());
    core_.reset();
    views_ = RecordingViews{};
    ASSERT_TRUE(QDir(AppDir() + QStringLiteral("log")).removeRecursively());
  }
}

// ---- the status record ----

// The record the core hands the window is gathered from the engine's
// queues and poll, the connection's counts, RUN with the own call and the
// file transfer; "a file moves" follows the transfer.
TEST_F(ConsoleCoreTest, TheStatusRecordAndTheMovingFlagFollowTheCoresState) {
  const QByteArray header = "##bin##1|0|1000|4660|st.bin\r";
  // RUN pressed on the test modem: the start takes the own call DL1ABC
  // from the settings into the device data.
  const auto run = [this](app::TConsoleCore& c) {
    c.RunClick();
    ASSERT_TRUE(c.Running());
    ASSERT_EQ(Inside(c).DeviceData.astrMyCall, QByteArray("DL1ABC"));
    // The start's commands have gone out.
    ASSERT_TRUE(AdvanceUntil(
        [&c] { return Inside(Inside(c).hm).queues.strlTxCmd.isEmpty() && Inside(Inside(c).hm).queues.strlTxData.isEmpty(); },
        10000));
  };
  const struct {
    const char* name;
    bool onModem;  // on the test modem (MakeOnModem), else on a link no modem answers (OpenLink)
    std::function<void(app::TConsoleCore&)> state;
    const char* cmdCount;
    const char* dataChnCount;
    const char* byteTxCount;
    int txBufPosition;
    const char* myCall;
    TGlowState fastPoll;
    bool moving;
    const char* percentStart;  // the transfer's percentage begins so; none shown when null
    int transferPosition;
  } cases[] = {
      {"idle", false, [](app::TConsoleCore&) {}, "0", "0 (TRX:0)", "TX: 0/0", 0, "", gsWhiteOn, false, nullptr, 0},
      {"commands and data queued", false,
       [](app::TConsoleCore& c) {
         c.QueueTypedCommand(4, "%V");
         c.QueueTypedCommand(4, "%I");
         for (int i = 0; i < 3; ++i) c.SendTypedText(QStringLiteral("abc"));
       },
       "2", "3 (TRX:0)", "TX: 0/0", 0, "", gsWhiteOn, false, nullptr, 0},
      {"bytes handed to the modem and some sent", false,
       [](app::TConsoleCore& c) {
         Drive(c).con.AddTxMax(12);                        // data frames of 12 bytes sent
         Drive(c).peerSession.proto.OnDataEcho("abcde");  // 5 of them transmitted
       },
       "0", "0 (TRX:0)", "TX: 5/12", 7, "", gsWhiteOn, false, nullptr, 0},
      {"RUN down with fast polling shows the own call", true,
       [this, &run](app::TConsoleCore& c) {
         run(c);
         if (::testing::Test::HasFatalFailure()) return;
         // The modem has monitor lines waiting: its general poll lists them
         // and the loop polls fast until they are read.
         for (int i = 0; i < 20; ++i) emu_->Host().QueueMonitor(6, "monitor line");
         for (int i = 0; i < 5000 && !Inside(Inside(c).hm).proto.HmData.bolPollFast; ++i) vt_.Advance(1);
         ASSERT_TRUE(Inside(Inside(c).hm).proto.HmData.bolPollFast);
       },
       "0", "0 (TRX:0)", "TX: 0/0", 0, "DL1ABC", gsGreen, false, nullptr, 0},
      {"stopped keeps the own call off", true,
       [this, &run](app::TConsoleCore& c) {
         run(c);
         if (::testing::Test::HasFatalFailure()) return;
         c.RunClick();  // no station: the stop goes ahead without asking
         ASSERT_TRUE(AdvanceUntil([&c] { return !c.Running() && !Inside(c).session.ComLanOpen(); }, 10000));
         ASSERT_EQ(Inside(c).DeviceData.astrMyCall, QByteArray("DL1ABC"));  // the start's own call stays
       },
       "0", "0 (TRX:0)", "TX: 0/0", 0, "", gsWhiteOn, false, nullptr, 0},
      {"a file arriving", false,
       [&header](app::TConsoleCore& c) {
         Drive(c).con.ResetConData();  // the normal data mode of host mode
         Drive(c).peerSession.proto.DoDataChnRx(header + QByteArray(300, 'x'));
       },
       "0", "0 (TRX:0)", "TX: 0/0", 0, "", gsWhiteOn, true, "RX: 300/1000 (30", 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app::TConsoleCore& core = c.onModem ? MakeOnModem() : Make();
    if (!c.onModem) {
      ASSERT_NO_FATAL_FAILURE(OpenLink(core));
    }
    ASSERT_TRUE(QDir(AppDir()).mkpath(QStringLiteral("receive")));
    ASSERT_NO_FATAL_FAILURE(c.state(core));

    EXPECT_EQ(core.FileMoving(), c.moving);
    const TStatusView v = core.CurrentStatus();
    EXPECT_EQ(v.cmdCount, QString::fromLatin1(c.cmdCount));
    EXPECT_EQ(v.dataChnCount, QString::fromLatin1(c.dataChnCount));
    EXPECT_EQ(v.byteTxCount, QString::fromLatin1(c.byteTxCount));
    EXPECT_EQ(v.txBufPosition, c.txBufPosition);
    EXPECT_EQ(v.myCall, QString::fromLatin1(c.myCall));
    EXPECT_EQ(v.fastPoll, c.fastPoll);
    ASSERT_EQ(v.transfer.has_value(), c.percentStart != nullptr);
    if (v.transfer) {
      EXPECT_EQ(v.transfer->position, c.transferPosition);
      EXPECT_TRUE(v.transfer->percent.startsWith(QString::fromLatin1(c.percentStart)))
          << v.transfer->percent.toStdString();
    }
    Drive(core).hm.HaltPollLoop();
    core_.reset();
    views_ = RecordingViews{};
  }
}

// Made before any transfer, the core leaves the window's transfer display
// empty and its speed timer standing.
TEST_F(ConsoleCoreTest, CreationShowsNoTransferAndTheSpeedTimerStands) {
  views_.speedPanelShown = true;  // as a window might have come up
  app::TConsoleCore& core = Make();
  EXPECT_FALSE(views_.speedPanelShown);
  EXPECT_FALSE(Inside(core).transferDisplay.timSpeed.isActive());
  EXPECT_EQ(Inside(core).transferDisplay.Display().Shown(), TTransferDisplay::TShown::None);
}

// ---- STOP while a file is being sent ----

// STOP confirmed while a large file is being sent, with the changeover and
// a typed line queued behind it: at once SEND FILE is no longer offered and
// the unsent rest of the file leaves the data queue (the changeover and the
// line stay); they still go out, then host mode is left within seconds, the
// cut is reported once as at a disconnect and the speed display ends.
// Without the withdrawal the stop would have waited for the whole file.
TEST_F(ConsoleCoreTest, AStopConfirmedDuringASendLeavesHostModeWithinSecondsAfterTheLineBehindTheFile) {
  app::TConsoleCore& core = MakeOnModem();
  ASSERT_NO_FATAL_FAILURE(RunAndConnect(core));
  // The modem is the sending station: the changeover is queued behind the
  // file at once.
  emu_->Host().SetStatus(QByteArray("\xAA\x03\x02\x00", 4));
  ASSERT_TRUE(AdvanceUntil([&core] { return Inside(core).hm.KvxStatus().Dir == sdISS; }, 5000));
  constexpr qint64 kSize = 512 * 1024;
  core.SendTypedText(QStringLiteral("before the file\r"));
  core.SendFileClick(WriteFile(QStringLiteral("large.bin"), kSize));
  core.SendTypedText(QStringLiteral("behind the file\r"));
  ASSERT_TRUE(AdvanceUntil([&core] { return Inside(core).ft.BinTxIst() > 0; }, 10000));
  vt_.Advance(2000);
  ASSERT_TRUE(Inside(core).ft.TxRunning());
  ASSERT_LT(Inside(core).ft.BinTxIst(), kSize / 4) << "the file is far from sent";
  ASSERT_TRUE(views_.speedPanelShown);
  ASSERT_TRUE(views_.controls.sendFileVisible);
  const qsizetype framesBefore = emu_->EventsOf(ModemEmulator::EventKind::Frame).size();

  views_.confirmAnswer = true;
  core.RunClick();
  EXPECT_EQ(views_.confirms, 1);
  EXPECT_TRUE(core.HostModeStopping());
  EXPECT_FALSE(views_.controls.sendFileVisible);
  ASSERT_EQ(Inside(Inside(core).hm).queues.strlTxData.size(), 2);
  EXPECT_EQ(Inside(Inside(core).hm).queues.strlTxData[0], (THmDataItem{THmQueues::kChnDataCmd, "%O"}));
  EXPECT_EQ(Inside(Inside(core).hm).queues.strlTxData[1], (THmDataItem{4, "behind the file\r"}));

  const qint64 stoppedAt = vt_.Now();  // the test modem's events run on the same clock
  ASSERT_TRUE(AdvanceUntil([&core] { return !Inside(core).session.ComLanOpen() && !core.Running(); }, 10000));
  // Host mode is left within seconds (at the normal poll pace once the
  // file's echoes are in), and the whole stop ends well inside the ten
  // seconds a close allows.
  const QList<ModemEmulator::Event> left = emu_->EventsOf(ModemEmulator::EventKind::TerminalModeEntered);
  ASSERT_EQ(left.size(), 1);
  EXPECT_LT(left.first().ms - stoppedAt, 5000);
  EXPECT_LT(vt_.Now() - stoppedAt, 8000);
  EXPECT_FALSE(Inside(core).hm.PollLoopRunning());
  // After the stop the modem took the changeover and the line and no byte
  // of the file, and then left host mode.
  const QList<QByteArray> after = DataFramesFrom(framesBefore);
  ASSERT_EQ(after.size(), 1);
  EXPECT_EQ(after.first(), "behind the file\r");
  EXPECT_TRUE(DataFramesFrom(framesBefore, true).contains("%O"));
  EXPECT_EQ(emu_->EventsOf(ModemEmulator::EventKind::Frame).last().data, QByteArray("JHOST0"));
  EXPECT_TRUE(DataFramesFrom(0).contains("before the file\r"));

  const QStringList log = LogFileLines();
  const QStringList cut = log.filter(QStringLiteral("BIN-TX unexpected interruption... "));
  ASSERT_EQ(cut.size(), 1) << log.join('\n').toStdString();
  EXPECT_TRUE(cut.first().contains(QStringLiteral(" of %1 bytes in ").arg(kSize))) << cut.first().toStdString();
  EXPECT_TRUE(log.filter(QStringLiteral("BIN TX complete")).isEmpty());
  EXPECT_TRUE(log.filter(QStringLiteral("not sent")).isEmpty());
  EXPECT_FALSE(Inside(core).ft.TxRunning());
  EXPECT_FALSE(views_.speedPanelShown);
  EXPECT_FALSE(Inside(core).transferDisplay.timSpeed.isActive());
}

// STOP declined: nothing is taken out, the file goes on to its end and
// host mode keeps running.
TEST_F(ConsoleCoreTest, AStopDeclinedDuringASendKeepsTheFileGoing) {
  app::TConsoleCore& core = MakeOnModem();
  ASSERT_NO_FATAL_FAILURE(RunAndConnect(core));
  constexpr qint64 kSize = 40 * 1024;
  core.SendFileClick(WriteFile(QStringLiteral("keep.bin"), kSize));
  core.SendTypedText(QStringLiteral("behind the file\r"));
  ASSERT_TRUE(AdvanceUntil([&core] { return Inside(core).ft.BinTxIst() > 0; }, 10000));
  ASSERT_TRUE(Inside(core).ft.TxRunning());
  const qsizetype queued = Inside(Inside(core).hm).queues.strlTxData.size();
  ASSERT_GT(queued, 10);

  views_.confirmAnswer = false;
  core.RunClick();
  EXPECT_EQ(views_.confirms, 1);
  EXPECT_FALSE(Inside(core).hm.StopPending());
  EXPECT_TRUE(core.HostModeRunning());
  EXPECT_EQ(Inside(Inside(core).hm).queues.strlTxData.size(), queued);
  EXPECT_TRUE(views_.controls.sendFileVisible);

  ASSERT_TRUE(AdvanceUntil([&core] { return !Inside(core).ft.TxRunning(); }, 120000));
  EXPECT_EQ(Inside(core).ft.BinTxIst(), kSize);
  const QStringList log = LogFileLines();
  EXPECT_EQ(log.filter(QStringLiteral("BIN TX complete... ")).size(), 1) << log.join('\n').toStdString();
  EXPECT_TRUE(log.filter(QStringLiteral("unexpected interruption")).isEmpty());
  ASSERT_TRUE(AdvanceUntil([&core] { return Inside(Inside(core).hm).queues.strlTxData.isEmpty(); }, 10000));
  EXPECT_TRUE(DataFramesFrom(0).contains("behind the file\r"));
  EXPECT_TRUE(Inside(core).hm.PollLoopRunning());
  EXPECT_TRUE(Inside(core).session.ComLanOpen());
}

// STOP confirmed before anything of the file has left: the file never
// starts, and the log says it was not sent.
TEST_F(ConsoleCoreTest, AStopBeforeAQueuedFileLeftSaysItIsNotSent) {
  app::TConsoleCore& core = MakeOnModem();
  ASSERT_NO_FATAL_FAILURE(RunAndConnect(core));
  const qsizetype framesBefore = emu_->EventsOf(ModemEmulator::EventKind::Frame).size();
  core.SendFileClick(WriteFile(QStringLiteral("late.bin"), 20000));
  core.RunClick();  // the operator's Yes
  EXPECT_EQ(Inside(Inside(core).hm).queues.strlTxData.size(), 0);
  EXPECT_EQ(views_.Texts(logfmt::lkError), QStringList{"File \"late.bin\" not sent: host mode is stopping."});

  ASSERT_TRUE(AdvanceUntil([&core] { return !Inside(core).session.ComLanOpen() && !core.Running(); }, 5000));
  EXPECT_EQ(DataFramesFrom(framesBefore).size(), 0);
  EXPECT_TRUE(LogFileLines().filter(QStringLiteral("BIN-TX")).isEmpty());
}

// ---- the end of a stop ----

// However host mode is left after STOP, from then on host mode is not
// "stopping" any more: a SEND FILE during the terminal reset that follows,
// and one after it, says that host mode is not running; RUN is usable
// again and starts afresh.
TEST_F(ConsoleCoreTest, OnceHostModeIsLeftItIsNoLongerStopping) {
  struct Case {
    const char* name;
    std::function<void(ModemEmulator&)> before;  // just before STOP
    std::function<void(ModemEmulator&)> during;  // once the loop has taken the stop up
  };
  const Case cases[] = {
      {"the stop runs to its end", {}, {}},
      // The answer watchdog ends the de-initialisation.
      {"the modem falls silent while host mode is left", {}, [](ModemEmulator& m) { m.Host().SetSilent(true); }},
      // The loop never takes the stop up: the link is given up first.
      {"the link is lost before the stop is taken up", [](ModemEmulator& m) { m.Host().SetSilent(true); }, {}},
  };
  const QString kNotRunning = QStringLiteral("File \"note.txt\" not sent: host mode is not running.");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::TConsoleCore& core = MakeOnModem();
    const QString path = WriteFile(QStringLiteral("note.txt"), 3);
    core.RunClick();
    ASSERT_TRUE(core.HostModeRunning());
    if (c.before) c.before(*emu_);
    views_.runControls.clear();
    core.RunClick();  // no station: the stop goes ahead without asking
    ASSERT_TRUE(core.HostModeStopping());
    ASSERT_TRUE(Steps(core).StopUnderWay());

    // A watch on the clock: it runs inside the waits of the terminal reset.
    bool duringDone = false, resetSeen = false, stoppingInReset = true;
    QStringList refusalsInReset;
    std::unique_ptr<ITimer> watch = vt_.Source()();
    watch->SetInterval(10);
    watch->OnTimer = [&] {
      if (!duringDone && Inside(Inside(core).hm).poll.bolDeiniRun) {
        duringDone = true;
        if (c.during) c.during(*emu_);
      }
      if (!resetSeen && Inside(Inside(core).session).bolDeIniTerm) {
        resetSeen = true;
        stoppingInReset = core.HostModeStopping();
        views_.lines.clear();
        core.SendFileClick(path);
        refusalsInReset = views_.Texts(logfmt::lkError);
      }
    };
    watch->Start();
    ASSERT_TRUE(AdvanceUntil([&core] { return !core.Running() && !Inside(core).closeGate.RunBusy(); }, 40000))
        << views_.Texts().join('\n').toStdString();
    watch.reset();

    EXPECT_TRUE(resetSeen);
    EXPECT_FALSE(stoppingInReset);
    EXPECT_EQ(refusalsInReset.join('\n').toStdString(), kNotRunning.toStdString());
    EXPECT_FALSE(core.HostModeStopping());
    EXPECT_FALSE(Steps(core).StopUnderWay());
    EXPECT_FALSE(Inside(core).hm.StopPending());
    views_.lines.clear();
    core.SendFileClick(path);
    EXPECT_EQ(views_.Texts(logfmt::lkError).join('\n').toStdString(), kNotRunning.toStdString());
    ASSERT_FALSE(views_.runControls.isEmpty());
    EXPECT_TRUE(views_.runControls.last());

    // RUN starts afresh.
    emu_->Host().SetSilent(false);
    core.RunClick();
    EXPECT_TRUE(core.HostModeRunning());
    EXPECT_EQ(emu_->EventsOf(ModemEmulator::EventKind::HostModeEntered).size(), 2);
    Drive(core).hm.HaltPollLoop();
    core_.reset();
    emu_.reset();
    views_ = RecordingViews{};
  }
}

// ---- a stop once under way ----

// Where the stop is when the operator acts again.
enum class StopPhase {
  Requested,       // at once: the poll loop has not taken the stop up
  LeavingHostMode,  // the poll loop de-initialises host mode
  ResettingTerminal,  // host mode is left, the terminal is being reset
};
// What the operator (or the desktop) does then.
enum class LateAction { RunAgain, WindowClose, CloseButton, DesktopShutdown };

struct LateCase {
  const char* name;
  StopPhase phase;
  LateAction action;
  bool echoed;  // the modem has echoed part of the file (else: none of it yet)
};
// Failure messages name the case.
void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class ConsoleCoreStopUnderWay : public ConsoleCoreTest, public ::testing::WithParamInterface<LateCase> {};

// STOP confirmed while a file is being sent, and then RUN pressed again, the
// window closed (Alt+F4, or the title bar's close button) or the desktop
// asking the program to end.  The stop is final: nothing asks again and
// nothing calls it off, RUN stays off until host mode is left, and a close
// ends the program as soon as the stop is over, not after the ten seconds
// of the close (or the hard stop).  No send is left behind: the cut file's
// rest never goes out and its transfer ends with host mode.
TEST_P(ConsoleCoreStopUnderWay, NothingAsksOrCallsTheStopOffAndACloseEndsWithIt) {
  const LateCase& c = GetParam();
  app::TConsoleCore& core = MakeOnModem();
  ASSERT_NO_FATAL_FAILURE(RunAndConnect(core));
  QList<qint64> ends;
  bool linkOpenAtEnd = true;
  core.WireShutdown({}, [&] {
    ends << vt_.Now();
    linkOpenAtEnd = Inside(core).session.ComLanOpen();
  });
  if (!c.echoed) emu_->Host().SetEcho(false);
  const qsizetype framesBefore = emu_->EventsOf(ModemEmulator::EventKind::Frame).size();
  constexpr qint64 kSize = 512 * 1024;
  core.SendFileClick(WriteFile(QStringLiteral("large.bin"), kSize));
  core.SendTypedText(QStringLiteral("behind the file\r"));
  if (c.echoed) {
    ASSERT_TRUE(AdvanceUntil([&core] { return Inside(core).ft.BinTxIst() > 0; }, 10000));
  } else {
    // Part of the file has reached the modem, nothing of it came back.
    ASSERT_TRUE(AdvanceUntil([&] { return DataFramesFrom(framesBefore).size() > 2; }, 10000));
    ASSERT_TRUE(DataFramesFrom(framesBefore).first().startsWith("##bin##"));
    ASSERT_FALSE(Inside(core).ft.TxRunning());
  }

  views_.confirmAnswer = true;  // "Really sure to switch RUN mode off?"
  views_.runControls.clear();
  core.RunClick();
  ASSERT_EQ(views_.confirms, 1);
  ASSERT_TRUE(core.HostModeStopping());
  // Any further question would be answered No: it would call the stop off
  // or keep the program from ending.
  views_.confirmAnswer = false;
  const qint64 stopAt = vt_.Now();
  const qsizetype framesAtStop = emu_->EventsOf(ModemEmulator::EventKind::Frame).size();

  QList<TCloseDecision> decisions;
  int closesServed = 0;
  auto act = [&] {
    switch (c.action) {
      case LateAction::RunAgain: core.RunClick(); break;
      case LateAction::WindowClose: decisions << core.CloseRequested(); break;
      case LateAction::CloseButton:
        if (core.CloseClicked()) decisions << core.CloseRequested();
        break;
      case LateAction::DesktopShutdown: core.RequestShutdown(); break;
    }
  };
  auto phaseReached = [&] {
    switch (c.phase) {
      case StopPhase::Requested: return true;
      case StopPhase::LeavingHostMode: return Inside(Inside(core).hm).poll.bolDeiniRun && Inside(core).hm.PollLoopRunning();
      case StopPhase::ResettingTerminal: return Inside(Inside(core).session).bolDeIniTerm;
    }
    return false;
  };
  // A watch on the clock: it also runs inside the waits of the terminal
  // reset, where the test's own loop does not.
  bool acted = false, runOnWhileRunning = false;
  qint64 stoppedAt = -1;
  std::unique_ptr<ITimer> watch = vt_.Source()();
  watch->SetInterval(10);
  watch->OnTimer = [&] {
    if (!acted && phaseReached()) {
      acted = true;
      act();
    }
    // The window's close comes back when the gate asks for it.
    while (closesServed < views_.closeLater + views_.closeNow) {
      ++closesServed;
      decisions << core.CloseRequested();
    }
    if (core.Running() && views_.runControls.contains(true)) runOnWhileRunning = true;
    if (stoppedAt < 0 && !core.Running()) stoppedAt = vt_.Now();
  };
  if (phaseReached()) {
    acted = true;
    act();
  }
  watch->Start();
  const bool closes = c.action != LateAction::RunAgain;
  ASSERT_TRUE(AdvanceUntil([&] { return stoppedAt >= 0 && !Inside(core).closeGate.RunBusy() && (!closes || !ends.isEmpty()); }, 15000))
      << views_.Texts().join('\n').toStdString();
  vt_.Advance(2000);
  ASSERT_TRUE(acted);

  EXPECT_EQ(views_.confirms, 1);
  EXPECT_EQ(views_.closeQuestions, 0);
  // The stop ran once, to its end.
  EXPECT_EQ(views_.Texts().count(QStringLiteral("Deinitialize KVX CRC Hostmode parameters...")), 1);
  EXPECT_EQ(emu_->EventsOf(ModemEmulator::EventKind::TerminalModeEntered).size(), 1);
  EXPECT_FALSE(emu_->Host().InHostMode());
  EXPECT_FALSE(Inside(core).session.ComLanOpen());
  EXPECT_FALSE(core.HostModeStopping());
  // RUN stayed off from the press until host mode was left.
  EXPECT_FALSE(runOnWhileRunning);
  EXPECT_EQ(views_.runControls, (QList<bool>{false, true}));
  // After the stop the modem took the line behind the file and nothing more
  // of the file.
  for (const QByteArray& frame : DataFramesFrom(framesAtStop)) EXPECT_EQ(frame, "behind the file\r");
  EXPECT_FALSE(Inside(core).ft.TxRunning());
  EXPECT_FALSE(views_.speedPanelShown);
  const QStringList log = LogFileLines();
  EXPECT_TRUE(log.filter(QStringLiteral("BIN TX complete")).isEmpty()) << log.join('\n').toStdString();
  if (c.echoed) {
    EXPECT_EQ(log.filter(QStringLiteral("BIN-TX unexpected interruption... ")).size(), 1);
  }

  if (!closes) {
    EXPECT_TRUE(ends.isEmpty());
  } else {
    // The program ended once, with the link closed, at the close timer's
    // tick after the stop (or as the stop's own sequence ended), long
    // before the close would give up or the hard stop would end it.
    ASSERT_EQ(ends.size(), 1);
    EXPECT_FALSE(linkOpenAtEnd);
    EXPECT_GE(ends.first(), stoppedAt);
    EXPECT_LE(ends.first() - stoppedAt, 1000);
    EXPECT_LT(ends.first() - stopAt, 8000);
    EXPECT_FALSE(Inside(core).shutdown.HardStopRunning());
    ASSERT_FALSE(decisions.isEmpty());
    EXPECT_EQ(decisions.last(), TCloseDecision::cdClose);
    EXPECT_EQ(decisions.count(TCloseDecision::cdClose), 1);
  }
  // Nothing starts again on its own.
  vt_.Advance(60000);
  EXPECT_FALSE(Inside(core).ft.TxRunning());
  EXPECT_FALSE(Inside(core).hm.PollLoopRunning());
  EXPECT_EQ(ends.size(), closes ? 1 : 0);
}

const LateCase kLateCases[] = {
    {"RunAgainAtOnce", StopPhase::Requested, LateAction::RunAgain, true},
    {"RunAgainAtOnceBeforeAnyEcho", StopPhase::Requested, LateAction::RunAgain, false},
    {"RunAgainWhileLeavingHostMode", StopPhase::LeavingHostMode, LateAction::RunAgain, true},
    {"RunAgainWhileLeavingHostModeBeforeAnyEcho", StopPhase::LeavingHostMode, LateAction::RunAgain, false},
    {"AltF4AtOnce", StopPhase::Requested, LateAction::WindowClose, true},
    {"AltF4AtOnceBeforeAnyEcho", StopPhase::Requested, LateAction::WindowClose, false},
    {"AltF4WhileLeavingHostMode", StopPhase::LeavingHostMode, LateAction::WindowClose, true},
    {"AltF4WhileResettingTheTerminal", StopPhase::ResettingTerminal, LateAction::WindowClose, true},
    {"CloseButtonAtOnce", StopPhase::Requested, LateAction::CloseButton, true},
    {"CloseButtonWhileResettingTheTerminal", StopPhase::ResettingTerminal, LateAction::CloseButton, true},
    {"DesktopShutdownAtOnce", StopPhase::Requested, LateAction::DesktopShutdown, true},
    {"DesktopShutdownWhileLeavingHostMode", StopPhase::LeavingHostMode, LateAction::DesktopShutdown, true},
};
INSTANTIATE_TEST_SUITE_P(Situations, ConsoleCoreStopUnderWay, ::testing::ValuesIn(kLateCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// ---- the result line of every file ----

namespace {
// The lines of the program log that close a file either way.
QStringList FileResultLines(const QStringList& log) {
  QStringList out;
  for (const QString& line : log)
    if (line.contains(QStringLiteral("> BIN TX complete... ")) || line.contains(QStringLiteral("> BIN-TX ")) ||
        line.contains(QStringLiteral("> BIN RX complete... ")) || line.contains(QStringLiteral("> BIN-RX ")) ||
        line.contains(QStringLiteral(" not sent: ")))
      out << line;
  return out;
}

// The bytes of the file (all 'x') among the data frames the test modem took.
qint64 FileBytesAmong(const QList<QByteArray>& frames) {
  qint64 bytes = 0;
  for (const QByteArray& f : frames)
    if (!f.isEmpty() && f.count('x') == f.size()) bytes += f.size();
  return bytes;
}
}  // namespace

// STOP confirmed while a file goes out: its one result line counts the
// bytes of it that came back as sent, whether the modem echoed part of it
// or (holding frames ahead of the air, while the far end has the turn)
// none; a line typed behind the file goes out after it and is not counted.
TEST_F(ConsoleCoreTest, AFileCutByAStopGetsOneResultLineCountingOnlyItsEchoedBytes) {
  constexpr qint64 kSize = 100 * 1024;
  for (const bool echo : {true, false}) {
    SCOPED_TRACE(echo ? "the modem echoes what it takes" : "the modem echoes nothing yet");
    app::TConsoleCore& core = MakeOnModem();
    ASSERT_NO_FATAL_FAILURE(RunAndConnect(core));
    emu_->Host().SetEcho(echo);
    const qsizetype framesBefore = emu_->EventsOf(ModemEmulator::EventKind::Frame).size();
    core.SendFileClick(WriteFile(QStringLiteral("cut.bin"), kSize));
    core.SendTypedText(QStringLiteral("behind the file\r"));
    if (echo)
      ASSERT_TRUE(AdvanceUntil([&core] { return Inside(core).ft.BinTxIst() > 0; }, 10000));
    else
      ASSERT_TRUE(AdvanceUntil([&] { return DataFramesFrom(framesBefore).size() >= 3; }, 10000));
    views_.confirmAnswer = true;
    core.RunClick();
    ASSERT_TRUE(AdvanceUntil([&core] { return !Inside(core).session.ComLanOpen() && !core.Running(); }, 10000));

    const QList<QByteArray> frames = DataFramesFrom(framesBefore);
    ASSERT_TRUE(frames.contains("behind the file\r"));
    const qint64 echoed = echo ? FileBytesAmong(frames) : 0;
    ASSERT_LT(echoed, kSize);
    const QStringList results = FileResultLines(LogFileLines());
    ASSERT_EQ(results.size(), 1) << LogFileLines().join('\n').toStdString();
    EXPECT_TRUE(results.first().contains(
        QStringLiteral("Error > BIN-TX unexpected interruption... ")))
        << results.first().toStdString();
    EXPECT_TRUE(results.first().contains(QStringLiteral(" (%1 of %2 bytes in ").arg(echoed).arg(kSize)))
        << results.first().toStdString();
    core_.reset();
    emu_.reset();
    views_ = RecordingViews{};
    ASSERT_TRUE(QDir(AppDir() + QStringLiteral("log")).removeRecursively());
  }
}

// The program ends with a transfer under way and host mode not left (a
// close answered No, the hard stop, the desktop's end): the transfer's
// result is the last line before the shutdown line, and a file received in
// part keeps what arrived.
TEST_F(ConsoleCoreTest, ATransferUnderWayWhenTheProgramEndsIsReportedBeforeTheShutdownLine) {
  constexpr qint64 kSize = 100 * 1024;
  const struct {
    const char* how;
    std::function<void(app::TConsoleCore&)> start;
    std::function<QString(app::TConsoleCore&)> result;
  } cases[] = {
      {"sending, part of it echoed",
       [this](app::TConsoleCore& core) {
         core.SendFileClick(WriteFile(QStringLiteral("out.bin"), kSize));
         ASSERT_TRUE(AdvanceUntil([&core] { return Inside(core).ft.BinTxIst() > 0; }, 10000));
       },
       [](app::TConsoleCore& core) {
         return QStringLiteral("Error > BIN-TX unexpected interruption... %1 b/s (%2 of %3 bytes in ")
             .arg(Inside(core).ft.BinTxIst() * 8)
             .arg(Inside(core).ft.BinTxIst())
             .arg(kSize);
       }},
      {"sending, none of it echoed yet",
       [this](app::TConsoleCore& core) {
         emu_->Host().SetEcho(false);
         const qsizetype before = emu_->EventsOf(ModemEmulator::EventKind::Frame).size();
         core.SendFileClick(WriteFile(QStringLiteral("out.bin"), kSize));
         ASSERT_TRUE(AdvanceUntil([&] { return DataFramesFrom(before).size() >= 3; }, 10000));
       },
       [](app::TConsoleCore&) {
         return QStringLiteral("Error > BIN-TX unexpected interruption... 0 b/s (0 of %1 bytes in ").arg(kSize);
       }},
      {"receiving",
       [this](app::TConsoleCore& core) {
         emu_->Host().QueueReceivedData(4, "##bin##1|0|1000|4660|in.bin\r" + QByteArray(300, 'r'));
         ASSERT_TRUE(AdvanceUntil([&core] { return Inside(core).ft.BinRxIst() == 300; }, 10000));
       },
       [](app::TConsoleCore&) {
         return QStringLiteral("Error > BIN-RX unexpected interruption... 2400 b/s (300 of 1000 bytes in ");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    app::TConsoleCore& core = MakeOnModem();
    ASSERT_NO_FATAL_FAILURE(RunAndConnect(core));
    ASSERT_NO_FATAL_FAILURE(c.start(core));
    // Within the first second of the transfer.
    const QString expected = c.result(core);

    core.Shutdown();

    const QStringList log = LogFileLines();
    ASSERT_GE(log.size(), 2);
    EXPECT_TRUE(log.last().endsWith("--- programm shutdown " + QString(41, '-'))) << log.last().toStdString();
    EXPECT_TRUE(log[log.size() - 2].contains(expected)) << log.join('\n').toStdString();
    EXPECT_EQ(FileResultLines(log).size(), 1);
    if (QString(c.how) == "receiving") {
      QFile kept(AppDir() + QStringLiteral("receive/in.bin"));
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
      EXPECT_EQ(kept.readAll(), QByteArray(300, 'r'));
    }
    Drive(core).hm.HaltPollLoop();
    core_.reset();
    emu_.reset();
    views_ = RecordingViews{};
    ASSERT_TRUE(QDir(AppDir() + QStringLiteral("log")).removeRecursively());
  }
}
