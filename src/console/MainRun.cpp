// RUN: starting and stopping the modem, and the running or stopped look of
// the main window.
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <functional>

#include "console/Main.h"
#include "foundation/MyRvTools.h"
#include "foundation/MyTools.h"
#include "foundation/controls/MyMsgDialog.h"
#include "platform/Cp1252.h"

namespace {
// Keeps start and stop sequences from nesting: the outermost one owns the
// busy flag and, when it ends, runs a close that arrived meanwhile.
class RunBusyScope {
 public:
  RunBusyScope(bool& busy, std::function<void()> finish) : busy_(busy), finish_(std::move(finish)) {
    owner_ = !busy_;
    busy_ = true;
  }
  ~RunBusyScope() {
    if (owner_) finish_();
  }
  bool Owner() const { return owner_; }

 private:
  bool& busy_;
  std::function<void()> finish_;
  bool owner_ = false;
};
}  // namespace

void TfrmMain::mbtnConKvxClick() {
  // One sequence at a time: a second press (or the start-up timer) while a
  // start or stop still waits inside it is ignored.
  if (bolRunBusy) return;
  RunBusyScope busy(bolRunBusy, [this] { FinishRunSequence(); });
  mbtnConKvx->setEnabled(false);
  mbtnSetup->setEnabled(false);
  try {
    // A link that dropped while host mode runs is still a running console:
    // RUN stops it rather than starting a second one beside its poll loop.
    if (session.ComLanOpen() || hm.poll.PollLoopRunning()) {
      // Stop: the poll loop de-initialises host mode and then the terminal.
      if (KvxHfConnected() && !bolShutDown)
        hm.poll.bolForceDeini =
            MyMsgShow(QStringLiteral("You are already connected now!\n\rReally sure to switch RUN mode off?"),
                      mmWarning) == mrYes;
      else
        hm.poll.bolForceDeini = true;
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
  // The duplex view is always on in this build.
  hm.AddKvxCmd(DeviceData.bytDatChn, "@d 1", true, false);
  mpnlQsoDataDuplex->setVisible(true);
  RvScrollToEnd(rvKvx);
  RvScrollToEnd(rvDuplex);
}
