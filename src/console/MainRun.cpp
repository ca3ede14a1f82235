// RUN: starting and stopping the modem.
#include <QLabel>
#include <QPushButton>

#include "console/Main.h"

void TfrmMain::mbtnConKvxClick() {
  // One sequence at a time: a second press (or the start-up timer) while a
  // start or stop still waits inside it is ignored.
  if (bolRunBusy) return;
  bolRunBusy = true;
  mbtnConKvx->setEnabled(false);
  mbtnSetup->setEnabled(false);
  try {
    if (ComLanOpen()) {
      bolForceDeini = true;
    } else {
      AddLogError(QStringLiteral("No modem link available."));
    }
  } catch (const std::exception& e) {
    AddLogError(QString::fromLocal8Bit(e.what()));
  }
  mbtnConKvx->setEnabled(true);
  mbtnSetup->setEnabled(true);
  FinishRunSequence();
}

void TfrmMain::SetRunState(bool bolRun) {
  bolRunning = bolRun;
  if (bolRun) {
    mpnlKvxInfo->setVisible(true);
    mbtnConKvx->setText(QStringLiteral("STOP"));
    mbtnConKvx->setChecked(true);
    mbtnSetup->setVisible(false);
    timMainTimer();
  } else {
    mpnlKvxInfo->setVisible(false);
    mbtnConKvx->setText(QStringLiteral("RUN"));
    mbtnConKvx->setChecked(false);
    mbtnDuplex->setVisible(false);
    mbtnSetup->setVisible(true);
    CmdLineData = TCmdLineData{};
  }
}

void TfrmMain::SetDuplexMode() {}
