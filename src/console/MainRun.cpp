// RUN: starting and stopping the modem, and the running or stopped look of
// the main window.
#include <QLabel>
#include <QPushButton>
#include <QSplitter>

#include "console/Main.h"
#include "foundation/MyRvTools.h"
#include "foundation/MyTools.h"
#include "foundation/controls/MyMsgDialog.h"
#include "platform/Cp1252.h"

void TfrmMain::mbtnConKvxClick() {
  const TRunAction action = closeGate.RunPressed(session.ComLanOpen(), hm.poll.PollLoopRunning(), KvxHfConnected());
  if (action == TRunAction::raIgnore) return;
  TCloseGate::TRunScope busy(closeGate);
  mbtnConKvx->setEnabled(false);
  mbtnSetup->setEnabled(false);
  try {
    // Stop: the poll loop de-initialises host mode and then the terminal.
    // A No withdraws a stop asked for before and not yet taken up.
    if (action == TRunAction::raAskThenStop) {
      if (MyMsgShow(QStringLiteral("You are already connected now!\n\rReally sure to switch RUN mode off?"),
                    mmWarning) == mrYes)
        hm.RequestStop();
      else
        hm.WithdrawStop();
    } else if (action == TRunAction::raStop) {
      hm.RequestStop();
    } else {
      session.RunKvxStart();
    }
  } catch (const std::exception& e) {
    session.AbortRunStart(QString::fromLocal8Bit(e.what()));
  }
  mbtnConKvx->setEnabled(true);
  mbtnSetup->setEnabled(true);
}

void TfrmMain::SetRunState(bool bolRun) {
  bolRunning = bolRun;
  TRunLookInput in;
  in.running = bolRun;
  in.debugOn = Settings.bolDebugOn;
  in.connected = con.conData.bolConnected;
  in.modemTypeText = platform::FromCp1252(DeviceData.astrModemTyp);
  in.modelName = platform::FromCp1252(DeviceData.astrKvxTyp);
  in.portName = session.LinkName();
  in.baud = session.LinkConfigInUse().baud;
  in.biosVersion = platform::FromCp1252(DeviceData.astrKvxBiosVer);
  in.firmVersion = platform::FromCp1252(DeviceData.astrKvxFirmVer);
  in.myCall = platform::FromCp1252(DeviceData.astrMyCall);
  const TRunLook look = RunLook(in);
  TRunWidgets w;
  w.mpnlKvxInfoBack = mpnlKvxInfoBack;
  w.mpnlKvxInfo = mpnlKvxInfo;
  w.lblKvxTyp = lblKvxTyp;
  w.lblMyCall = lblMyCall;
  w.mpnlKvxFP = mpnlKvxFP;
  w.mpnlTrxInfoBack = mpnlTrxInfoBack;
  w.mbtnConKvx = mbtnConKvx;
  w.mbtnSetup = mbtnSetup;
  w.mbtnDuplex = mbtnDuplex;
  w.mbtnAleOnly = mbtnAleOnly;
  w.mpnlAleAmdMsg = mpnlAleAmdMsg;
  w.mpnlMirbakCon = mpnlMirbakCon;
  w.lblPerformRx = lblPerformRx;
  ApplyRunLook(w, look);
  if (look.clearCmdLineData) CmdLineData = TCmdLineData{};
  if (look.runMainTimerOnce) timMainTimer();
  UpdateStatus();
}

void TfrmMain::SetDuplexMode() {
  // Chat page top to bottom: input, chat view, duplex view.
  asplQso->insertWidget(0, mpnlQsoInput);
  asplQso->insertWidget(1, mpnlQsoData);
  asplQso->insertWidget(2, mpnlQsoDataDuplex);
  // The duplex view is always on in this build (the modem's duplex command
  // is the host-mode start's).
  mpnlQsoDataDuplex->setVisible(true);
  RvScrollToEnd(rvKvx);
  RvScrollToEnd(rvDuplex);
}
