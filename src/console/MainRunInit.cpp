// The modem's way into terminal mode and host mode, and back: the terminal
// initialisation with its command list, the host-mode entry and the
// terminal de-initialisation.
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "config/ale/SharedSetupAle.h"
#include "console/Forms.h"
#include "console/Main.h"
#include "console/TermStartup.h"
#include "console/hostmode/KvxSerial.h"
#include "foundation/MyTools.h"
#include "platform/Cp1252.h"

namespace {
// Brings the modem into a known terminal-mode state.
const char* const kTerminalCommands[] = {
    "Q",     "Q",      "",       "TERM 0", "TNC 0", "FR MO 0", "REM 0", "BOX 0",
    "RLE 1", "ST 0",   "L 0",    "KVX 4",  "CHOB 0", "CMSG 0", "LIN 128", "PD 0",
    "UML 0", "MO 2",   "AD 0",   "ARX 0",  "BC 0",  "MA 0",    "KVXC 0",
};

// A start whose own call still equals this value logs an error and returns before the link is
// opened.
const char kFactoryCall[] = "QOVKVX";
}  // namespace

// Returns with the link closed or never opened on failure; on success the link stays open in
// terminal mode and bolKvxConLost is cleared, ready for InitialKvxHostmode.
void TfrmMain::InitialKvxTerminal() {
  AddAdvLogInfo(QStringLiteral("InitialKvxTerminal..."));
  bolIniTerm = true;
  // Clears bolIniTerm on every way out, including the early returns for a wrong call, a link that
  // did not open and a modem that gave no answer.
  struct EndIni {
    bool& flag;
    ~EndIni() { flag = false; }
  } endIni{bolIniTerm};

  // Each start begins from the same state: no connection, no data mode, no last sent text and no
  // identified model.
  bolHideKvxAns = !Settings.bolKvxAnsOn;
  conData = TConData{};
  dmMain = dmNone;
  astrLastTx.clear();
  DeviceData.HfMailOrder = moPop3Smtp;
  DeviceData.bytKvxTyp = 0;

  // Software handshake is used only in terminal mode; InitialKvxHostmode reopens a COM port
  // without it.
  comKvx->SetSoftwareHandshake(true);
  comKvx->SetPortName(KvxDevicePath());
  comKvx->SetBaudRate(Settings.KvxBaudRate());

  DeviceData.astrMyCall = Settings.MyCallBytes();
  DeviceData.astrBcId = Settings.BroadcastIdBytes();
  if (DeviceData.astrMyCall == kFactoryCall) {
    AddLogError(QStringLiteral("Incorect mycall \"%1\", please check your setup!")
                    .arg(platform::FromCp1252(DeviceData.astrMyCall)));
    return;
  }

  OpenComLan();
  if (!ComLanOpen()) return;
  SendComLan("\x1b\r");
  WaitMs(100);

  dmMain = dmTerminal;
  DeviceData.astrModemTyp = "KVX";
  AddLogInfo(QStringLiteral("Initialize %1 Terminal parameters...").arg(QStringLiteral("KVX")));

  // A modem still in host mode from an earlier run leaves it here.
  bolProtocolGo = true;
  SendHmFrame(0, true, "JHOST0");
  timWatchdog.stop();
  WaitMs(250);

  // Sent in array order, each waiting for its answer; the empty entry sends a bare line.
  for (const char* command : kTerminalCommands) SendKvxCmdWait(command);

  // bytKvxTyp was zeroed above and changes only if this read identifies the modem; the check after
  // "ST 2" turns a value of 0 into a failed start.
  ReadKvxInfo();

  SendKvxCmdWait("TO 4");
  SendKvxCmdWait(IsHalvikFamily() ? "MYL 4" : "MYL 3");
  SendKvxCmdWait("FSKA " + QByteArray::number(Settings.intFska));
  SendKvxCmdWait("PSKA " + QByteArray::number(Settings.intPska));
  SendKvxCmdWait("TXD " + QByteArray::number(Settings.intKvxTxd));
  SendKvxCmdWait("CSD " + QByteArray::number(Settings.intCsd));
  // One UTC reading feeds both commands, so a start just before midnight cannot send one day's
  // date with the next day's time.
  const QDateTime utc = QDateTime::currentDateTimeUtc();
  SendKvxCmdWait("DA " + utc.toString(QStringLiteral("ddMMyy")).toLatin1());
  SendKvxCmdWait("TI " + utc.toString(QStringLiteral("hhmmss")).toLatin1());

  if (DeviceData.bolAleSupport && frmSharedSetupAle != nullptr) {
    AddLogInfo(QStringLiteral("Check ALE setup..."));
    const QString aleFile = strAppDir + QStringLiteral("settings_ale.ini");
    frmSharedSetupAle->LoadSetup(aleFile, platform::FromCp1252(DeviceData.astrMyCall));
    // The transfer is skipped only when the modem reports a valid setup whose id matches the one
    // loaded from the file and bolAleSap is set; any other case sends the whole setup and reads
    // the identification again.
    if (!DeviceData.bolAleSetupInvalid && DeviceData.worAleSetupId == frmSharedSetupAle->worAleSetupId &&
        frmSharedSetupAle->bolAleSap) {
      AddLogInfo(QStringLiteral("Skipped ALE setup transfer."));
      frmSharedSetupAle->InitialAle(DeviceData.astrMyCall, false);
    } else {
      AddLogOk(QStringLiteral("Transfer ALE setup into the modem..."));
      frmSharedSetupAle->InitialAle(DeviceData.astrMyCall, true);
      ReadKvxInfo();
      // Only an id the modem confirmed is recorded: a lost answer must not
      // mark the setup as carried over.
      if (DeviceData.bytKvxTyp != 0 && DeviceData.bolAleSupport && !DeviceData.bolAleSetupInvalid &&
          DeviceData.worAleSetupId != 0xFFFF) {
        frmSharedSetupAle->SaveSetupId(aleFile, DeviceData.worAleSetupId);
        AddLogOk(QStringLiteral("Finish ALE setup loading."));
      } else {
        AddLogError(QStringLiteral("ALE setup id not confirmed by the modem, not saved."));
      }
    }
    lblTrxStatus->clear();
    if (frmSharedSetupAle->TrxTypIndex() > 0)
      lblTrxStatus->setText(QStringLiteral("TRX control via modem TRX port..."));
  }

  // Sent before the identification check, so a silent modem gets it too.
  SendKvxCmdWait("ST 2");

  if (DeviceData.bytKvxTyp == 0) {
    AddLogError(QStringLiteral("%1 initialization failed: No answer from %2 on %3 with %4 baud!")
                    .arg(QStringLiteral("KVX"), QStringLiteral("KVX"), LinkName())
                    .arg(comKvx->BaudRate()));
    CloseComLan();
    return;
  }
  AddLogInfo(QStringLiteral("%1 serial number: ").arg(QStringLiteral("KVX")) +
             platform::FromCp1252(DeviceData.astrKvxSerNr));
  AddLogOk(QStringLiteral("%1 initialization OK!").arg(QStringLiteral("KVX")));

  QList<QByteArray> lines;
  if (ReadTermStartupFile(strAppDir + QStringLiteral("term_startup.ini"), lines)) {
    AddLogOk(QStringLiteral("Loading %1...").arg(QStringLiteral("term_startup.ini")));
    for (int i = 0; i < lines.size(); ++i) {
      SendKvxCmdWait(lines.at(i));
      if ((i + 1) % 5 == 0) WaitMs(200);
    }
  }
  bolKvxConLost = false;
}

// Must follow a successful InitialKvxTerminal, since it uses the open link and DeviceData filled
// there.
void TfrmMain::InitialKvxHostmode() {
  hm.BeginHostmodeInit();
  AddLogInfo(QStringLiteral("Initialize %1 CRC Hostmode parameters...").arg(QStringLiteral("KVX")));
  // Only a COM link is closed and reopened; a LAN link goes on as it is. A failed reopen is
  // logged, but the rest of the sequence still runs.
  if (DeviceData.ComLan == clCom) {
    comKvx->Close();
    WaitMs(1000);
    comKvx->SetSoftwareHandshake(false);
    if (!comKvx->Open()) {
      AddLogError(QStringLiteral("%1 COM ERROR: %2 with %3 baud unavailable or in use by another application!")
                      .arg(platform::FromCp1252(DeviceData.astrModemTyp), comKvx->PortName())
                      .arg(comKvx->BaudRate()));
      AddAdvLogError(QStringLiteral("COM port %1: %2").arg(comKvx->PortName(), comKvx->ErrorText()));
    }
    WaitMs(250);
  }
  dmMain = dmNormal;
  WaitMs(100);

  // Anything queued before (a settings load's duplex command) is dropped.
  hm.ResetForHostmodeStart();
  conData.strMyCall = platform::FromCp1252(DeviceData.astrMyCall);
  SendComLan(QByteArray("\x11\x18\x1b" "JHOST4\r"));
  WaitMs(100);

  const std::uint8_t dat = DeviceData.bytDatChn;
  // Own call and broadcast id are queued on the data channel (bytDatChn, 4 by default); the other
  // commands go to channels 0 and 254, with G3 queued twice.
  AddKvxCmd(dat, "I" + DeviceData.astrMyCall, true, false);
  AddKvxCmd(dat, "BM" + DeviceData.astrBcId, true, false);
  AddKvxCmd(0, "MN", true, false);
  AddKvxCmd(0, "%M1", true, false);
  AddKvxCmd(254, "G3", false, false);
  AddKvxCmd(254, "G3", false, false);
  AddKvxCmd(0, "Y4", true, false);
  if (DeviceData.bolAleSupport) AddKvxCmd(0, "%AS", false, false);

  // Ten idle link-status queries, the commands state, and the pacer; its
  // first step runs 200 ms from now.
  hm.StartPollLoop(true);
  ChangeStatePro(psIdle);
  SetDuplexMode();
  hm.SetInitCommandCount();
}

// The first call sets bolRunBusy and runs itself again, so FinishRunSequence runs once the inner
// call returns. A call made while bolRunBusy is already set does the work directly and leaves
// finishing to that earlier sequence.
void TfrmMain::DeinitialKvxTerminal() {
  // Waits below run events: a RUN press meanwhile must not start another
  // sequence, and a close must wait until the link is down.
  if (!bolRunBusy) {
    bolRunBusy = true;
    struct Finish {
      TfrmMain* self;
      ~Finish() { self->FinishRunSequence(); }
    } finish{this};
    DeinitialKvxTerminal();
    return;
  }
  bolDeIniTerm = true;
  // No poll frame may go out between the terminal commands below.
  hm.poll.HaltPollLoop();
  WaitMs(199);
  dmMain = dmTerminal;
  lblTrxStatus->clear();
  // Read before the commands: with the link already down, the two log lines are skipped, but the
  // commands, the link close and the state resets still run.
  const bool wasOpen = ComLanOpen();
  if (wasOpen)
    AddLogOk(QStringLiteral("Deinitialize %1 Terminal parameters...").arg(platform::FromCp1252(DeviceData.astrModemTyp)));
  timWatchdog.stop();
  SendKvxCmdWait("");
  SendKvxCmdWait("");
  SendKvxCmdWait("TERM 0");
  SendKvxCmdWait("ST 0");
  if (frmSharedSetupAle != nullptr) frmSharedSetupAle->DeInitialAle();
  WaitMs(1000);
  CloseComLan();
  if (wasOpen) AddLogOk(QStringLiteral("%1 deinitialization OK!").arg(platform::FromCp1252(DeviceData.astrModemTyp)));
  bolDeiniRun = false;
  ChangeStatePro(psIdle);
  SetRunState(false);
  bolDeIniTerm = false;
  ChangeStatePro(psIdle);
  // The RUN and SETUP buttons come back only after the run state is set to stopped.
  mbtnConKvx->setEnabled(true);
  mbtnSetup->setEnabled(true);
}
