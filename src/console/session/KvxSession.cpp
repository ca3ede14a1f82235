/*
 * Runs the modem session over its link. It opens the link, takes the modem through terminal-mode
 * setup and identification, switches it to CRC host mode and starts the engine's poll loop, and at
 * the end brings it back to terminal mode and closes the link. RunKvxStart drives the start:
 * InitialKvxTerminal, then a retry when no modem type was read, then InitialKvxHostmode.
 * DeinitialKvxTerminal undoes this through the host's RunSequence. Link and settings come from a
 * caller's TTerminalConfig while one is held, else from the host. Received link bytes reach the
 * engine only while the link is of the chosen kind.
 */
#include "console/session/KvxSession.h"

#include <chrono>

#include <exception>

#include "config/ale/AleSetupAccess.h"
#include "console/common/TermStartup.h"
#include "console/hostmode/HmEngine.h"
#include "console/hostmode/KvxIdent.h"
#include "foundation/MyTools.h"
#include "platform/Cp1252.h"
#include "platform/Runtime.h"

namespace {
// Brings the modem into a known terminal-mode state.
const char* const kTerminalCommands[] = {
    "Q",     "Q",      "",       "TERM 0", "TNC 0", "FR MO 0", "REM 0", "BOX 0",
    "RLE 1", "ST 0",   "L 0",    "KVX 4",  "CHOB 0", "CMSG 0", "LIN 128", "PD 0",
    "UML 0", "MO 2",   "AD 0",   "ARX 0",  "BC 0",  "MA 0",    "KVXC 0",
};

// A mycall equal to this stops InitialKvxTerminal before the link is opened.
const char kFactoryCall[] = "QOVKVX";

constexpr int kMaxTerminalLine = 80;  // longer modem lines are cut here
// A modem (or telnet peer) flooding lines while the identification listens
// cannot grow the answer list without bound.
constexpr int kMaxAnswerLines = 1000;
constexpr char kRs = 30;  // record separator: removed with the byte after it
}  // namespace

// The last function counts milliseconds on the steady clock, so changes of the wall clock do not
// move it.
TSessionClock TSessionClock::System() {
  return TSessionClock{[](int ms) { WaitMs(ms); }, [] { return QDateTime::currentDateTimeUtc(); }, {},
                       [] { platform::ProcessPendingEvents(); },
                       [] {
                         return std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                             .count();
                       }};
}

// Without a dataMode owner, the session keeps the mode in its own member, so the reference always
// has a holder.
TKvxSession::TKvxSession(ISessionHost& host, IHmLog& log, IHmViews& views, THmEngine& engine, TDeviceData& device,
                         TSessionClock clock, TLinkFactory linkFactory, peer::IDataModeOwner* dataMode)
    : dataMode_(dataMode != nullptr ? *dataMode : ownDataMode_),
      host_(host),
      log_(log),
      views_(views),
      engine_(engine),
      device_(device),
      clock_(std::move(clock)),
      linkFactory_(std::move(linkFactory)) {}

TKvxSession::~TKvxSession() = default;

// ---------------------------------------------------------------------------
// Log lines

void TKvxSession::Info(const QString& text) { log_.AddLogLine(logfmt::lkInfo, text, false); }
void TKvxSession::Error(const QString& text) { log_.AddLogLine(logfmt::lkError, text, false); }
void TKvxSession::Ok(const QString& text) { log_.AddLogLine(logfmt::lkOk, text, false); }
// The Adv variants write only while the advanced log is on.
void TKvxSession::AdvInfo(const QString& text) {
  if (log_.AdvLogOn()) Info(text);
}
void TKvxSession::AdvError(const QString& text) {
  if (log_.AdvLogOn()) Error(text);
}
void TKvxSession::AdvOk(const QString& text) {
  if (log_.AdvLogOn()) Ok(text);
}

QString TKvxSession::ModemTypText() const { return platform::FromCp1252(device_.astrModemTyp); }

// ---------------------------------------------------------------------------
// Link

std::optional<TLinkConfig> TKvxSession::ChosenLinkConfig() const {
  // A given terminal config wins over the host's choice, here and in ChosenSettings.
  return given_ ? given_->link : host_.LinkConfig();
}

TSessionSettings TKvxSession::ChosenSettings() const {
  return given_ ? given_->settings : host_.SessionSettings();
}

void TKvxSession::OpenComLan() {
  const std::optional<TLinkConfig> config = ChosenLinkConfig();
  // With no config, only the error box is shown and nothing is opened.
  if (!config) {
    views_.ShowErrorBox(QStringLiteral("Program error, device ComLan not defined!!!"));
    return;
  }
  OpenComLan(*config);
}

void TKvxSession::OpenComLan(const TLinkConfig& config) {
  // The link object is built again only when there is none or the kind changed. A reopen of the
  // same kind keeps the object and its handlers.
  if (!link_ || link_->Kind() != config.kind) {
    link_ = linkFactory_ ? linkFactory_(config.kind) : CreateKvxLink(config.kind);
    link_->OnReceived = [this](const QByteArray& bytes) { LinkReceived(bytes); };
    link_->OnOpened = [this](const QString& text) { AdvOk(text); };
    link_->OnClosed = [this](const QString& text) { AdvOk(text); };
    link_->OnError = [this](const QString& text) { AdvError(text); };
  }
  linkConfig_ = config;
  // Kinds that need a pause are closed and waited on before they are opened again; others open
  // directly.
  if (link_->ReopenPauseMs() > 0 && link_->IsOpen()) {
    link_->Close();
    Wait(link_->ReopenPauseMs());
  }
  // The modem-type text is empty until the first start has opened the link.
  const QString modemTyp = QString::fromLatin1(device_.astrModemTyp);
  Info(link_->OpeningText(modemTyp, config));
  // Only the failure text always reaches the log; its detail appears only in the advanced log.
  if (!link_->Open(config)) {
    Error(link_->FailureText(modemTyp, config));
    const QString detail = link_->FailureDetail(config);
    if (!detail.isEmpty()) AdvError(detail);
  }
}

void TKvxSession::CloseComLan() {
  if (!ChosenLinkConfig()) {
    views_.ShowErrorBox(QStringLiteral("Program error, device ComLan not defined!!!"));
    return;
  }
  // Before the first OpenComLan there is no link object, so there is nothing to close.
  if (!link_) return;
  try {
    link_->Close();
  } catch (const std::exception&) {
    Error(QStringLiteral("LAN ERROR: Exception @ CloseComLan"));
  }
}

bool TKvxSession::ComLanOpen() const { return link_ && link_->IsOpen(); }

void TKvxSession::SendComLan(const QByteArray& astrData) {
  // The hex text is built only while the host-mode log is on.
  if (engine_.Log().HmOn())
    engine_.Log().AddHmLogMainInfoPrg(QStringLiteral("V24-HEX to modem"), QString::fromLatin1(AnsiToHex(astrData)));
  // The bytes are counted even while the link is down, in which case nothing is written.
  device_.intTxBytes += astrData.size();
  if (link_ && link_->IsOpen()) link_->Send(astrData);
}

void TKvxSession::SendKvxStrWait(const QString& text) {
  SendComLan(platform::ToCp1252(text));
  Wait(100);
}

void TKvxSession::SendKvxCmdWait(const QByteArray& command) {
  // The command is sent as ESC, the command, then CR, e.g. "ST 0" becomes ESC "ST 0" CR, followed
  // by a 100 ms wait.
  SendComLan('\x1b' + command + '\r');
  Wait(100);
}

void TKvxSession::LinkReceived(const QByteArray& bytes) {
  // The one filter for every transport: the bytes of a link that is no
  // longer the chosen kind (a connection left over) are not ours.
  const std::optional<TLinkConfig> config = ChosenLinkConfig();
  if (!link_ || !config || config->kind != link_->Kind()) return;
  try {
    engine_.DoModemRx(bytes);
  } catch (const std::exception& e) {
    Error(QString::fromLocal8Bit(e.what()));
  }
}

// ---------------------------------------------------------------------------
// Start

void TKvxSession::RunKvxStart() {
  InitialKvxTerminal();
  // bytKvxTyp stays 0 when identification got no answer. A false result from the retry means the
  // terminal was already taken down.
  if (device_.bytKvxTyp == 0) {
    try {
      if (!RetryKvxInitialisation()) return;
    } catch (const std::exception& e) {
      AbortRunStart(QString::fromLocal8Bit(e.what()));
      return;
    }
  }
  // Identified, but the link may have gone away meanwhile.
  if (ComLanOpen()) InitialKvxHostmode();
  if (ComLanOpen()) {
    // The run state turns on and the protocol goes idle only while the link is still open after
    // host-mode setup.
    host_.SetRunState(true);
    host_.ChangeStatePro(psIdle);
  } else {
    AbortRunStart(QStringLiteral("Lost %1 connection...").arg(ModemTypText()));
  }
}

bool TKvxSession::RetryKvxInitialisation() {
  OpenComLan();
  Info(QStringLiteral("Retry initialisation from KISS mode..."));
  Wait(1000);
  SendComLan(QByteArray("\xC0\xFF\xC0", 3));
  Wait(100);
  Wait(1000);
  Info(QStringLiteral("Retry initialisation from CRC Hostmode..."));
  Wait(1000);
  // The JHOST0 frame goes out twice, each time marked as a first frame, with the host's watchdog
  // stopped after it.
  for (int i = 0; i < 2; ++i) {
    engine_.MarkFirstFrame();
    engine_.SendHmFrame(0, true, "JHOST0");
    host_.StopWatchdog();
    Wait(100);
  }
  SendComLan(QByteArray("\x13\x10\x13\x10", 4));
  Wait(100);
  // A serial port starts again with its handshake on.
  if (linkConfig_.HasHandshake()) CloseComLan();
  InitialKvxTerminal();
  // The retry succeeds only when the repeated terminal setup identified the modem; otherwise the
  // terminal is taken down and false is returned.
  if (device_.bytKvxTyp != 0) return true;
  DeinitialKvxTerminal();
  return false;
}

void TKvxSession::AbortRunStart(const QString& reason) {
  Error(reason);
  // When the ordinary teardown throws, the fallback below closes the link, clears both sequence
  // flags, cancels host-mode setup and turns the run state off.
  try {
    engine_.HaltPollLoop();
    DeinitialKvxTerminal();
  } catch (const std::exception& e) {
    Error(QString::fromLocal8Bit(e.what()));
    try {
      CloseComLan();
    } catch (const std::exception&) {
    }
    bolIniTerm = bolDeIniTerm = false;
    engine_.CancelHostmodeInit();
    host_.SetRunState(false);
  }
}

void TKvxSession::InitialKvxTerminal() {
  AdvInfo(QStringLiteral("InitialKvxTerminal..."));
  bolIniTerm = true;
  // The guard clears bolIniTerm on every return and on an exception.
  struct EndIni {
    bool& flag;
    ~EndIni() { flag = false; }
  } endIni{bolIniTerm};

  const TSessionSettings settings = ChosenSettings();
  bolHideKvxAns = !settings.kvxAnsOn;
  host_.ResetConnection();
  dataMode_.SetDataMode(dmNone);
  engine_.ForgetLastFrame();
  // The type is cleared so that only a fresh ReadKvxInfo marks the modem as identified; the test
  // near the end and RunKvxStart rely on this.
  device_.bytKvxTyp = 0;

  device_.astrMyCall = platform::ToCp1252(settings.myCall);
  device_.astrBcId = platform::ToCp1252(settings.bcId);
  // With the factory call, the function returns with the link unopened and the type 0.
  if (device_.astrMyCall == kFactoryCall) {
    Error(QStringLiteral("Incorect mycall \"%1\", please check your setup!").arg(platform::FromCp1252(device_.astrMyCall)));
    return;
  }

  OpenComLan();
  if (!ComLanOpen()) return;
  SendComLan("\x1b\r");
  Wait(100);

  // Terminal mode is set before the commands, so the modem's replies are read as terminal lines.
  dataMode_.SetDataMode(dmTerminal);
  device_.astrModemTyp = "KVX";
  Info(QStringLiteral("Initialize %1 Terminal parameters...").arg(QStringLiteral("KVX")));

  // A modem still in host mode from an earlier run leaves it here.
  engine_.MarkFirstFrame();
  engine_.SendHmFrame(0, true, "JHOST0");
  host_.StopWatchdog();
  Wait(250);

  // Each command is followed by a 100 ms wait.
  for (const char* command : kTerminalCommands) SendKvxCmdWait(command);

  // Identification runs here so that IsHalvikFamily on the next lines sees the modem type it
  // reads.
  ReadKvxInfo();

  SendKvxCmdWait("TO 4");
  SendKvxCmdWait(IsHalvikFamily() ? "MYL 4" : "MYL 3");
  if (settings.hasLevels) {
    SendKvxCmdWait("FSKA " + platform::ToCp1252(settings.fska));
    SendKvxCmdWait("PSKA " + platform::ToCp1252(settings.pska));
    SendKvxCmdWait("TXD " + platform::ToCp1252(settings.txd));
    SendKvxCmdWait("CSD " + platform::ToCp1252(settings.csd));
  }
  const QDateTime utc = clock_.utcNow();
  // Date and time are sent in UTC; for example 02:05:09 gives "TI 020509".
  SendKvxCmdWait("DA " + utc.toString(QStringLiteral("ddMMyy")).toLatin1());
  SendKvxCmdWait("TI " + utc.toString(QStringLiteral("hhmmss")).toLatin1());

  // The ALE check runs only when the modem reported ALE support and an ALE setup object is set.
  if (device_.bolAleSupport && ale_ != nullptr) CheckAleSetup(settings);

  SendKvxCmdWait("ST 2");

  // The type is tested only after all commands have been sent; without one the link is closed.
  if (device_.bytKvxTyp == 0) {
    // The serial values also when the link is telnet.
    Error(QStringLiteral("%1 initialization failed: No answer from %2 on %3 with %4 baud!")
              .arg(QStringLiteral("KVX"), QStringLiteral("KVX"), LinkName(), QString::number(linkConfig_.baud)));
    CloseComLan();
    return;
  }
  Info(QStringLiteral("%1 serial number: ").arg(QStringLiteral("KVX")) + platform::FromCp1252(device_.astrKvxSerNr));
  Ok(QStringLiteral("%1 initialization OK!").arg(QStringLiteral("KVX")));

  QList<QByteArray> lines;
  if (ReadTermStartupFile(settings.appDir + QStringLiteral("term_startup.ini"), lines)) {
    Ok(QStringLiteral("Loading %1...").arg(QStringLiteral("term_startup.ini")));
    for (int i = 0; i < lines.size(); ++i) {
      SendKvxCmdWait(lines.at(i));
      if ((i + 1) % 5 == 0) Wait(200);
    }
  }
  engine_.NoteLinkBack();
}

void TKvxSession::InitialKvxTerminal(const TTerminalConfig& config) {
  // The given config stays only while the link ends up open. On failure or an exception it is
  // dropped, and the exception is passed on.
  given_ = config;
  try {
    InitialKvxTerminal();
  } catch (...) {
    if (!ComLanOpen()) given_.reset();
    throw;
  }
  if (!ComLanOpen()) given_.reset();
}

void TKvxSession::CheckAleSetup(const TSessionSettings& settings) {
  const TAleTermOut out = [this](const QByteArray& line) { SendComLan(line); };
  const TAleWait wait = [this](int ms) { Wait(ms); };
  Info(QStringLiteral("Check ALE setup..."));
  const QString aleFile = settings.appDir + QStringLiteral("settings_ale.ini");
  ale_->LoadSetup(aleFile, platform::FromCp1252(device_.astrMyCall));
  // The transfer is skipped when the modem's setup is valid, its id matches the loaded one and
  // AleSap holds. Otherwise the setup is sent and the id read back.
  if (!device_.bolAleSetupInvalid && device_.worAleSetupId == ale_->AleSetupId() && ale_->AleSap()) {
    Info(QStringLiteral("Skipped ALE setup transfer."));
    ale_->InitialAle(device_.astrMyCall, false, out, wait);
  } else {
    Ok(QStringLiteral("Transfer ALE setup into the modem..."));
    ale_->InitialAle(device_.astrMyCall, true, out, wait);
    ReadKvxInfo();
    // Only an id the modem confirmed is recorded: a lost answer must not
    // mark the setup as carried over.
    if (device_.bytKvxTyp != 0 && device_.bolAleSupport && !device_.bolAleSetupInvalid &&
        device_.worAleSetupId != 0xFFFF) {
      ale_->SaveSetupId(aleFile, device_.worAleSetupId);
      Ok(QStringLiteral("Finish ALE setup loading."));
    } else {
      Error(QStringLiteral("ALE setup id not confirmed by the modem, not saved."));
    }
  }
  // The radio control is updated on both paths.
  host_.ShowRadioControl(ale_->TrxTypIndex(), platform::FromCp1252(ale_->GetUsedAleTrx()));
}

void TKvxSession::InitialKvxHostmode() {
  engine_.BeginHostmodeInit();
  Info(QStringLiteral("Initialize %1 CRC Hostmode parameters...").arg(QStringLiteral("KVX")));
  // Only a link with a handshake is closed, waited on and reopened with the handshake off.
  if (linkConfig_.HasHandshake() && link_) {
    // Host mode runs without the handshake: the port is opened again.
    TLinkConfig config = linkConfig_;
    config.softwareHandshake = false;
    link_->Close();
    Wait(1000);
    linkConfig_ = config;
    if (!link_->Open(config)) {
      Error(link_->FailureText(ModemTypText(), config));
      AdvError(link_->FailureDetail(config));
    }
    Wait(250);
  }
  dataMode_.SetDataMode(dmNormal);
  Wait(100);

  // Anything queued before (a settings load's duplex command) is dropped.
  engine_.ResetForHostmodeStart();
  host_.SetConnectionOwnCall(platform::FromCp1252(device_.astrMyCall));
  // These bytes are sent raw, outside the engine's frames, before any queued command.
  SendComLan(QByteArray("\x11\x18\x1b" "JHOST4\r"));
  Wait(100);

  const std::uint8_t dat = device_.bytDatChn;
  // Mycall and beacon id go on the data channel; the other commands go on channels 0 and 254.
  engine_.AddKvxCmd(dat, "I" + device_.astrMyCall, true, false);
  engine_.AddKvxCmd(dat, "BM" + device_.astrBcId, true, false);
  engine_.AddKvxCmd(0, "MN", true, false);
  engine_.AddKvxCmd(0, "%M1", true, false);
  engine_.AddKvxCmd(254, "G3", false, false);
  engine_.AddKvxCmd(254, "G3", false, false);
  engine_.AddKvxCmd(0, "Y4", true, false);
  if (device_.bolAleSupport) engine_.AddKvxCmd(0, "%AS", false, false);

  // Ten idle link-status queries, the commands state, and the pacer; its
  // first step runs 200 ms from now.
  engine_.StartPollLoop(clock_.pacer, clock_.pacerTimers);
  host_.ChangeStatePro(psIdle);
  // DUPLEX is always down in this build: the modem's duplex command goes
  // after the initialisation commands, on the data channel.
  engine_.AddKvxCmd(dat, "@d 1", true, false);
  host_.SetDuplexMode();
  // Counted after the duplex command, so it is among the init commands.
  engine_.SetInitCommandCount();
}

// ---------------------------------------------------------------------------
// Stop

void TKvxSession::DeinitialKvxTerminal() {
  // Waits below run events: a RUN press meanwhile must not start another
  // sequence, and a close must wait until the link is down.
  // A caller's terminal session ends here, however the steps go.
  struct EndGiven {
    std::optional<TTerminalConfig>& given;
    ~EndGiven() { given.reset(); }
  } endGiven{given_};
  // The guard above drops the given config once RunSequence returns or throws.
  host_.RunSequence([this] { DoDeinitialKvxTerminal(); });
}

void TKvxSession::DoDeinitialKvxTerminal() {
  bolDeIniTerm = true;
  // No poll frame may go out between the terminal commands below.
  engine_.HaltPollLoop();
  // After the poll loop halts, the 199 ms wait comes before any terminal command is sent.
  Wait(199);
  // Received data no longer reaches the transfer from here on.
  host_.CutTransfer();
  dataMode_.SetDataMode(dmTerminal);
  host_.ShowRadioControl(0, QString());
  // Taken before the steps below, which close the link, so both OK lines appear only when it was
  // open.
  const bool wasOpen = ComLanOpen();
  if (wasOpen) Ok(QStringLiteral("Deinitialize %1 Terminal parameters...").arg(ModemTypText()));
  host_.StopWatchdog();
  SendKvxCmdWait("");
  SendKvxCmdWait("");
  SendKvxCmdWait("TERM 0");
  SendKvxCmdWait("ST 0");
  // ALE teardown happens before the link is closed, while its lines can still reach the modem.
  if (ale_ != nullptr)
    ale_->DeInitialAle([this](const QByteArray& line) { SendComLan(line); }, [this](int ms) { Wait(ms); });
  Wait(1000);
  CloseComLan();
  if (wasOpen) Ok(QStringLiteral("%1 deinitialization OK!").arg(ModemTypText()));
  engine_.EndDeinit();
  host_.ChangeStatePro(psIdle);
  host_.SetRunState(false);
  bolDeIniTerm = false;
  host_.ChangeStatePro(psIdle);
  host_.EnableRunControls();
}

// ---------------------------------------------------------------------------
// Identification

void TKvxSession::ReadKvxInfo() {
  // Identity values are reset first, so a failed read leaves them reset.
  ResetKvxIdent(device_);
  if (!ComLanOpen()) return;
  Info(QStringLiteral("Try to read KVX Information..."));
  Wait(500);
  strlKvxAnswer.clear();
  // For 750 ms, terminal lines are collected as the answer to the two queries.
  bolRecKvxAns = true;
  SendComLan(QByteArray("\x1b" "VER ##\r"));
  SendComLan(QByteArray("\x1b" "SYS SERN\r"));
  Wait(750);
  bolRecKvxAns = false;
  // Only a parsed answer is logged; on failure the reset values stay.
  if (!ParseKvxIdent(strlKvxAnswer, device_)) return;
  Info(QStringLiteral("%1 found (bios:%2 / firmware:%3)")
           .arg(platform::FromCp1252(device_.astrKvxTyp), platform::FromCp1252(device_.astrKvxBiosVer),
                platform::FromCp1252(device_.astrKvxFirmVer)));
}

bool TKvxSession::IsHalvikFamily() const { return IsHalvikModel(device_.bytKvxTyp); }

// ---------------------------------------------------------------------------
// Terminal receiver

// A terminal line the peer layer saw while the identification collects.
void TKvxSession::AddKvxAnswer(const QByteArray& line) { strlKvxAnswer << platform::FromCp1252(line); }

void TKvxSession::DoTerminalRx(const QByteArray& astrData) {
  for (char c : astrData) {
    if (c == '\r') {
      // The finished line is taken and the buffer emptied before the line is processed, so the
      // next bytes start a new line.
      QByteArray line = astrSavRxLine;
      astrSavRxLine.clear();
      // At most kMaxAnswerLines lines are collected; further lines are only shown.
      if (bolRecKvxAns && strlKvxAnswer.size() < kMaxAnswerLines) strlKvxAnswer << platform::FromCp1252(line);
      if (line.startsWith("*** ")) line.remove(0, 4);
      const qsizetype rs = line.indexOf(kRs);
      // The first separator and the byte after it are removed, as in the peer layer.
      if (rs >= 0) line.remove(rs, 2);
      if (!line.isEmpty() && line != "cmd: " && !bolHideKvxAns) views_.AddKvxText(line + '\r', rvsNormal);
    } else if (c != '\n') {
      astrSavRxLine.append(c);
      // Bytes past kMaxTerminalLine are cut until the next CR, so a 100-byte line keeps its first
      // 80.
      if (astrSavRxLine.size() > kMaxTerminalLine) astrSavRxLine.truncate(kMaxTerminalLine);
    }
  }
}
