// RUN: starting and stopping the modem, and the running or stopped look of
// the main window.
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <functional>

#include "console/Main.h"
#include "console/hostmode/KvxSerial.h"
#include "foundation/MyMsgDialog.h"
#include "foundation/MyTools.h"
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
    if (ComLanOpen() || hm.poll.PollLoopRunning()) {
      // Stop: the poll loop de-initialises host mode and then the terminal.
      if (KvxHfConnected() && !bolShutDown)
        bolForceDeini =
            MyMsgShow(QStringLiteral("You are already connected now!\n\rReally sure to switch RUN mode off?"),
                      mmWarning) == mrYes;
      else
        bolForceDeini = true;
    } else {
      InitialKvxTerminal();
      bool stopped = false;
      if (DeviceData.bytKvxTyp == 0) {
        // One try to get the modem out of KISS mode or host mode.
        try {
          OpenComLan();
          AddLogInfo(QStringLiteral("Retry initialisation from KISS mode..."));
          WaitMs(1000);
          SendComLan(QByteArray("\xC0\xFF\xC0", 3));
          WaitMs(100);
          WaitMs(1000);
          AddLogInfo(QStringLiteral("Retry initialisation from CRC Hostmode..."));
          WaitMs(1000);
          for (int i = 0; i < 2; ++i) {
            bolProtocolGo = true;
            SendHmFrame(0, true, "JHOST0");
            timWatchdog.stop();
            WaitMs(100);
          }
          SendComLan(QByteArray("\x13\x10\x13\x10", 4));
          WaitMs(100);
          if (DeviceData.ComLan == clCom) comKvx->Close();
          InitialKvxTerminal();
          if (DeviceData.bytKvxTyp == 0) {
            DeinitialKvxTerminal();
            stopped = true;
          }
        } catch (const std::exception& e) {
          AbortRunStart(QString::fromLocal8Bit(e.what()));
          stopped = true;
        }
      }
      if (!stopped) {
        // Identified, but the link may have gone away meanwhile.
        if (ComLanOpen()) InitialKvxHostmode();
        if (ComLanOpen()) {
          SetRunState(true);
          ChangeStatePro(psIdle);
        } else {
          AbortRunStart(QStringLiteral("Lost %1 connection...").arg(platform::FromCp1252(DeviceData.astrModemTyp)));
        }
      }
    }
  } catch (const std::exception& e) {
    AbortRunStart(QString::fromLocal8Bit(e.what()));
  }
  mbtnConKvx->setEnabled(true);
  mbtnSetup->setEnabled(true);
}

void TfrmMain::AbortRunStart(const QString& reason) {
  AddLogError(reason);
  try {
    hm.poll.HaltPollLoop();
    DeinitialKvxTerminal();
  } catch (const std::exception& e) {
    AddLogError(QString::fromLocal8Bit(e.what()));
    try {
      CloseComLan();
    } catch (const std::exception&) {
    }
    bolIniTerm = bolIniHost = bolDeIniTerm = false;
    SetRunState(false);
  }
}

void TfrmMain::SetRunState(bool bolRun) {
  bolRunning = bolRun;
  if (bolRun) {
    mpnlKvxInfo->setVisible(true);
    lblKvxTyp->setText(platform::FromCp1252(DeviceData.astrKvxTyp));
    lblKvxTyp->setToolTip(QStringLiteral("PORT: %1 / %2 baud\nBIOS: %3\nFIRM: %4")
                              .arg(LinkName())
                              .arg(comKvx->BaudRate())
                              .arg(platform::FromCp1252(DeviceData.astrKvxBiosVer),
                                   platform::FromCp1252(DeviceData.astrKvxFirmVer)));
    lblMyCall->setText(platform::FromCp1252(DeviceData.astrMyCall));
    timMainTimer();
    mbtnConKvx->setText(QStringLiteral("STOP"));
    mbtnConKvx->setChecked(true);
    mbtnSetup->setVisible(false);
    mbtnDuplex->setChecked(true);
    mbtnDuplex->setVisible(false);
  } else {
    mpnlKvxInfo->setVisible(false);
    mbtnConKvx->setText(QStringLiteral("RUN"));
    mbtnConKvx->setChecked(false);
    mbtnDuplex->setVisible(false);
    mbtnSetup->setVisible(true);
    CmdLineData = TCmdLineData{};
  }
}

void TfrmMain::SetDuplexMode() {
  // Chat page top to bottom: input, chat view, duplex view.
  asplQso->insertWidget(0, mpnlQsoInput);
  asplQso->insertWidget(1, mpnlQsoData);
  asplQso->insertWidget(2, mpnlQsoDataDuplex);
  // The duplex view is always on in this build.
  AddKvxCmd(DeviceData.bytDatChn, "@d 1", true, false);
  mpnlQsoDataDuplex->setVisible(true);
}
