#include "console/core/ConsoleCore.h"

#include "console/common/ProgramName.h"
#include "console/core/CoreRoles.h"
#include "console/hostmode/MyQov.h"
#include "console/peer/SpeedCalc.h"
#include "foundation/MyTools.h"
#include "platform/Cp1252.h"

#include <QCoreApplication>
#include <stdexcept>

namespace app {

namespace {
// The poll loop's pacer runs on the core's timer source unless the clock
// names timers of its own.
TSessionClock WithPacerTimers(TSessionClock clock, const TTimerSource& timers) {
  if (!clock.pacerTimers) clock.pacerTimers = timers;
  return clock;
}
}  // namespace

TConsoleCore::TConsoleCore(const QStringList& args, const QString& appDir, const TConsoleViews& views,
                           TConsoleTime time)
    : timerSource(std::move(time.timers)),
      sessionClock(WithPacerTimers(std::move(time.clock), timerSource)),
      views_(views),
      strlArgs(args),
      strAppDir(appDir),
      settingsFile_(appDir, GetPrgName(), QCoreApplication::applicationFilePath(),
                    [this](const QString& message) {
                      if (!bolViewsGone) views_.console.MsgError(message);
                    }),
      programLog([this] { return peerClock.Now(); }),
      roles_(std::make_unique<TCoreRoles>(*this)),
      // The file transfer waits and runs events on the core's own clock.
      transferDisplay(transferDirections_, views.transferDisplay, statusModel, peerClock, timerSource,
                      TTransferDisplayModel::TRates{[this] { return StatusRate(hm.KvxStatus()); },
                                                    [this] { return LevelMaxRate(hm.KvxStatus()); }}),
      ft(views.transferWindow, transferDisplay, peer::TTransferClock{sessionClock.wait, sessionClock.pump},
         appDir),
      peerSession(peer::TPeerPorts{hm, roles_->peerDevice, *this, views.peer, session, views.notices,
                                   views.calls, roles_->peerMacros, ft, peerClock, switches, waveQueue},
                  PeerIdentity()),
      session(roles_->session, *this, views.hm, hm, DeviceData, sessionClock, std::move(time.links),
              &peerSession.con),
      ale(peerSession.con, views.aleLamps),
      hm(THmRoles{session, *this, views.hm, roles_->hmDevice, session, ale, peerSession.Receiver(),
                  peerSession.con}),
      remoteScan(views_.console, roles_->remoteScan, sessionClock) {
  // A coarse timer may shorten a tick by 5 %: the watchdog keeps exact time.
  timWatchdog.SetPrecise();
  timMain.SetHandler([this] { timMainTimer(); });
  timStartup.SetHandler([this] { timStartupTimer(); });
  timScanAcceptRelease.SetHandler([this] { Guarded([this] { hm.ScanAcceptRelease(); }); });
  timWatchdog.SetHandler([this] { Guarded([this] { hm.timWatchdogTimer(); }); });
  timScan.SetHandler([this] { Guarded([this] { remoteScan.ScanTick(); }); });
  for (const char* sub : {"log/", "receive/", "sound/"})
    CreateDirPath(strAppDir + QLatin1String(sub));  // failures surface at first use
  // A log that stops taking lines (a full disk) is told once, in the event
  // list (the file is what failed).
  programLog.OnWriteFailed = [this](const QString& reason) {
    AddLogError(QStringLiteral("Can't write program log: %1").arg(reason));
  };
  // A failing player costs its sound, never the caller's step.
  waveQueue.OnPlayerFailed = [this](const QString& message) { AddLogError(message); };
  ft.Attach(peerSession);
  // The modem start checks and transfers the core's ALE setup.
  session.SetAleSetup(&aleSetup_.Access());
  // The call controls show the idle step from the start.
  ChangeStatePro(psIdle);
  // No transfer runs yet: the transfer display shows none and its speed
  // timer stands.
  transferDisplay.EndAll();
}

TConsoleCore::~TConsoleCore() { bolViewsGone = true; }

void TConsoleCore::Start() {
  hm.ClearQueues();
  session.ForgetKvxAnswer();
  timMain.start();
  timScanAcceptRelease.start();
}

void TConsoleCore::StartUp() {
  if (!settings_.bolLoadInTray) views_.console.ShowWindow();
  SetRunState(false);
  timStartup.start();
}

void TConsoleCore::WindowShown() {
  lobOutHm = settings_.bolKvxHmLogOn;
  if (lobOutHm) AddLogInfo(QStringLiteral("Hostmode Log activated..."));
}

void TConsoleCore::Shutdown() {
  timMain.stop();
  timStartup.stop();
  timScan.stop();
  // Host mode may not have been left (a close answered No, the hard stop):
  // a file still moving or waiting is reported before the log ends.
  Guarded([this] { ft.EndAtProgramEnd(); });
  AddProgramLogFile(QStringLiteral("--- programm shutdown ") + QString(41, QLatin1Char('-')));
  programLog.Close();
  hm.ClearQueues();
  session.ForgetKvxAnswer();
  bolViewsGone = true;
}

void TConsoleCore::WireShutdown(std::function<void(std::function<void()> then)> endToolsFirst,
                                std::function<void()> onEnd) {
  shutdown.EndToolsFirst = std::move(endToolsFirst);
  shutdown.OnEnd = std::move(onEnd);
}

// ---- logs ----

void TConsoleCore::AddLogLine(logfmt::TLogKind kind, const QString& text, bool noList) {
  AddProgramLogFile(logfmt::LabelledText(kind, text));
  if (bolViewsGone) return;
  views_.console.ShowLogLine(kind, peerClock.Now(), text, bolLogWinOut, !noList);
}

void TConsoleCore::AddAdvLogInfo(const QString& text) {
  if (settings_.bolAdvLogOn) AddLogInfo(text);
}
void TConsoleCore::AddAdvLogError(const QString& text) {
  if (settings_.bolAdvLogOn) AddLogError(text);
}
void TConsoleCore::AddAdvLogAdvice(const QString& text) {
  if (settings_.bolAdvLogOn) AddLogAdvice(text);
}
void TConsoleCore::AddAdvLogOk(const QString& text) {
  if (settings_.bolAdvLogOn) AddLogOk(text);
}

void TConsoleCore::CreateProgramLogFile() {
  if (!programLog.Open(strAppDir + QStringLiteral("log/") + QStringLiteral("Program.log")))
    views_.console.MsgError(QStringLiteral("Can't open program log for writing."));
}

// ---- sounds ----

TSoundSetup TConsoleCore::SoundSetup() const {
  return TSoundSetup{strAppDir + QStringLiteral("sound/"), bolSoundCard, settings_.bolSound};
}

// ---- debug switches ----

namespace {
THmDebugFlag DebugFlagNamed(const QString& name) {
  const std::optional<THmDebugFlag> flag = DebugSwitchFlag(name);
  if (!flag) throw std::invalid_argument("no debug switch " + name.toStdString());
  return *flag;
}
}  // namespace

bool TConsoleCore::DebugSwitchOn(const QString& name) const { return hm.DebugFlag(DebugFlagNamed(name)); }

void TConsoleCore::SetDebugSwitch(const QString& name, bool down) { hm.SetDebugFlag(DebugFlagNamed(name), down); }

// ---- settings ----

TModemChoice TConsoleCore::ApplySettings(const TSettings& settings, const QString& readError) {
  settings_ = settings;
  // Number of scan timer ticks in the dwell time.
  DeviceData.intScanDWell = ScanDwellTicks(settings_.intTrxDwell, timScan.interval());
  CreateProgramLogFile();
  if (!readError.isEmpty())
    AddLogError(QStringLiteral("Cannot read %1 (%2): default settings are used.")
                    .arg(strAppDir + QStringLiteral("settings.ini"), readError));
  // The modem choice: the KVX modem in CRC host mode on data channel 4.
  const TModemChoice modem = ModemChoice(settings_);
  ApplyModemChoice(modem, DeviceData);
  // The link choice; an access outside the list leaves the kind as it was.
  DeviceData.ComLan = ComLanOf(settings_, DeviceData.ComLan);
  return modem;
}

void TConsoleCore::NoteCommandLine() {
  if (bolCmdLineHandled || strlArgs.isEmpty()) return;
  AddLogOk(QStringLiteral("CMD line: %1 arguments found.").arg(strlArgs.size()));
  views_.console.EnableRunControls(false);
  bolCmdLineHandled = true;
}

void TConsoleCore::SettingsLoaded(const TSettings& settings, const QString& readError) {
  const TModemChoice modem = ApplySettings(settings, readError);
  ChangeStatePro(psIdle);
  views_.console.ShowSettings(settings, modem);
  // After the window has taken the edit's length from the modem choice.
  con.SetHisCallText(settings.strHisCall);
  NoteCommandLine();
}

void TConsoleCore::LoadSettings() {
  const TSettingsLoad load = settingsFile_.Load();
  SettingsLoaded(load.settings, load.readError);
  bolSettingsLoaded = true;
}

TExitSettings TConsoleCore::ExitValues() const {
  const TMainPlacement p = views_.console.MainPlacement();
  TExitSettings e;
  e.intMainLeft = p.left;
  e.intMainTop = p.top;
  e.intMainW = p.width;
  e.intMainH = p.height;
  e.strHisCall = con.HisCallText();
  e.bolDuplexOn = switches.Down(TOperatorSwitch::Duplex);
  e.intHQsoIn = p.hQsoIn;
  e.intHQsoData = p.hQsoData;
  e.intHQsoDataD = p.hQsoDataD;
  return e;
}

void TConsoleCore::SaveExitValues() { settingsFile_.SaveExit(ExitValues(), settings_.bolLoadInTray); }

void TConsoleCore::SaveSetupExit() {
  // Closing goes on whatever the save does.
  if (bolSettingsLoaded) Guarded([this] { SaveExitValues(); });
}

IModemTerminal& TConsoleCore::ModemTerminal() { return roles_->modemTerminal; }

// ---- SETUP and the ALE setup ----

void TConsoleCore::SetupClick(ISettingsDialog& dialog) {
  const TSetupSteps steps{[this] { SaveExitValues(); }, [this] { return settings_; },
                          [this](const TSettings& edited) { settingsFile_.Save(edited); },
                          [this] { LoadSettings(); }};
  RunSetupSequence(steps, dialog, [this](const QString& text) {
    AddLogError(text);
    views_.hm.ShowErrorBox(text);
  });
}

bool TConsoleCore::EditAleSetup(const QString& myCall, const std::function<bool()>& edit) {
  return aleSetup_.Edit(myCall, edit);
}

// ---- RUN, start-up, close ----

void TConsoleCore::RunClick() {
  const TRunAction action = closeGate.RunPressed(
      TRunSituation{session.ComLanOpen(), hm.PollLoopRunning(), KvxHfConnected(), StopUnderWay()});
  if (action == TRunAction::raIgnore) return;
  TCloseGate::TRunScope busy(closeGate);
  views_.console.EnableRunControls(false);
  try {
    // Stop: the poll loop de-initialises host mode and then the terminal.
    // A No leaves everything as it was.
    if (action == TRunAction::raStart)
      session.RunKvxStart();
    else if (action == TRunAction::raStop || views_.console.ConfirmStopWhileConnected())
      StopHostMode();
  } catch (const std::exception& e) {
    session.AbortRunStart(QString::fromLocal8Bit(e.what()));
  }
  // A stop the poll loop will carry out keeps RUN and SETUP off until it has
  // ended: the terminal de-initialisation at its end enables them.
  if (!HostModeStopping()) views_.console.EnableRunControls(true);
}

void TConsoleCore::StopHostMode() {
  hm.RequestStop();
  // The de-initialisation sends what the data queue holds before it leaves
  // host mode: a file queued whole would hold the stop (and a close) for
  // as long as it takes on the air.  Its result is logged when host mode
  // ends.  A failure here is told and the stop goes on.
  Guarded([this] {
    ft.WithdrawQueuedFiles();
    con.RefreshProState();
  });
}

void TConsoleCore::SetRunState(bool running) {
  bolRunning = running;
  TRunLookInput in;
  in.running = running;
  in.debugOn = settings_.bolDebugOn;
  in.connected = con.ConData().bolConnected;
  in.modemTypeText = ModemTypeText();
  in.modelName = platform::FromCp1252(DeviceData.astrKvxTyp);
  in.portName = session.LinkName();
  in.baud = session.LinkConfigInUse().baud;
  in.biosVersion = platform::FromCp1252(DeviceData.astrKvxBiosVer);
  in.firmVersion = platform::FromCp1252(DeviceData.astrKvxFirmVer);
  in.myCall = platform::FromCp1252(DeviceData.astrMyCall);
  const TRunLook look = RunLook(in);
  if (look.duplexDown) switches.Set(TOperatorSwitch::Duplex, *look.duplexDown);
  views_.console.ShowRunState(look);
  if (look.clearCmdLineData) CmdLineData = TCmdLineData{};
  if (look.runMainTimerOnce) timMainTimer();
  views_.hm.StatusChanged();
}

void TConsoleCore::timMainTimer() {
  Guarded([this] {
    // No-operation time-out of a connection.
    con.timMainTimerTick();
    // The poll loop's state and the clock (a polling timer of its own
    // would only wake the program ten times a second to do nothing).
    if (!bolViewsGone) views_.console.MainTick(hm.PollLoopRunning(), peerClock.Now());
    PlayNextWave();
  });
}

void TConsoleCore::timStartupTimer() {
  Guarded([this] {
    timStartup.stop();
    views_.console.EnableRunControls(true);
    QStringList errors;
    ParseCommandLine(strlArgs, CmdLineData, errors);
    for (const QString& e : errors) AddLogError(e);
    const bool autoRun = settings_.bolKvxOn;
    if (autoRun || CmdLineData.bolCmdRun) {
      if (CmdLineData.bolCmdRun) AddLogOk(QStringLiteral("CMD line: Run execute..."));
      RunClick();
    }
  });
}

bool TConsoleCore::CloseClicked() {
  // A stop under way asks nothing: the close waits for it.
  if (KvxHfConnected() && !closeGate.ShutDown() && !StopUnderWay()) {
    closeGate.SetShutDown(views_.console.ConfirmCloseWhileConnected());
    return closeGate.ShutDown();
  }
  return true;
}

bool TConsoleCore::HostModeRunning() const {
  return hm.PollLoopRunning() && !hm.ConnectionLost() && !hm.StopPending();
}

bool TConsoleCore::HostModeStopping() const { return hm.PollLoopRunning() && hm.StopPending(); }

bool TConsoleCore::StopUnderWay() const {
  // After host mode is left the stop's terminal reset runs as a sequence.
  return HostModeStopping() || (closeGate.RunBusy() && hm.StopPending());
}

QString TConsoleCore::DeiniNotice() const {
  return QStringLiteral("%1 deinitialization...").arg(ModemTypeText());
}

QString TConsoleCore::ModemTypeText() const { return platform::FromCp1252(DeviceData.astrModemTyp); }

// ---- chat and calls ----

void TConsoleCore::QueueTypedCommand(std::uint8_t channel, const QByteArray& command) {
  hm.AddKvxCmd(channel, command, false, true);
}

void TConsoleCore::SendTypedText(const QString& text) {
  hm.AddKvxData(DeviceData.bytDatChn, platform::ToCp1252(text));
}

void TConsoleCore::SendPastedText(const QString& text) {
  con.AddKvxConnectedStr(platform::ToCp1252(text));  // it appends the CR
}

TMacroContext TConsoleCore::MacroContext() const {
  TMacroContext ctx;
  ctx.strMyCall = settings_.strMyCall;
  ctx.bolCallAdd = settings_.bolCallAdd;
  ctx.strCallPrefix = settings_.strCallPrefix;
  ctx.strCallSuffix = settings_.strCallSuffix;
  ctx.strMyName = settings_.strMyName;
  ctx.strMyQth = settings_.strMyLocation;
  ctx.strMyLoc = settings_.strMyLocator;
  ctx.strHisCallOnly = platform::FromCp1252(con.ConData().strHisCallOnly);
  // The time macros read the session's clock, as every other time stamp.
  ctx.Now = [clock = sessionClock.utcNow] { return clock().toLocalTime(); };
  return ctx;  // no GPS receiver: the position stays zero
}

void TConsoleCore::ResetRxPerformance() { con.ResetRxSpeed(); }

TStatusInput TConsoleCore::StatusInput() const {
  TStatusInput in = StatusInputOf(hm, con, session.ComLanOpen());
  in.binTxIst = ft.BinTxIst();
  in.binTxMax = ft.BinTxMax();
  in.binRxIst = ft.BinRxIst();
  in.binRxMax = ft.BinRxMax();
  in.trxQueued = TrxRecordsQueued();
  in.running = bolRunning;
  in.myCall = platform::FromCp1252(DeviceData.astrMyCall);
  return in;
}

TStatusView TConsoleCore::CurrentStatus() {
  con.UpdateRxSpeed();
  return statusModel.ComputeStatus(StatusInput(), con.ConData().scdRx);
}

peer::TPeerIdentity TConsoleCore::PeerIdentity() {
  peer::TPeerIdentity id;
  id.prgName = GetPrgName();
  id.fileVersion = QStringLiteral(BREN_VERSION);
  return id;
}

}  // namespace app
