// RUN: the button the core's start and stop run behind, and the running or
// stopped look of the main window.
#include <QLabel>
#include <QPushButton>
#include <QSplitter>

#include "console/window/Main.h"
#include "foundation/MyRvTools.h"

void TfrmMain::mbtnConKvxClick() { Core().RunClick(); }

void TfrmMain::ShowRunState(const app::TRunLook& look) {
  // The inner radio strip, its frequencies, REMOTE and SCAN stay null: the
  // run look leaves them as they are.
  const TRunWidgets w{.mpnlKvxInfoBack = mpnlKvxInfoBack,
                      .mpnlKvxInfo = mpnlKvxInfo,
                      .lblKvxTyp = lblKvxTyp,
                      .lblMyCall = lblMyCall,
                      .mpnlKvxFP = statusRow->FastPollLamp(),
                      .mpnlTrxInfoBack = mpnlTrxInfoBack,
                      .mbtnConKvx = mbtnConKvx,
                      .mbtnSetup = mbtnSetup,
                      .mbtnDuplex = mbtnDuplex,
                      .mbtnAleOnly = mbtnAleOnly,
                      .mpnlAleAmdMsg = mpnlAleAmdMsg,
                      .mpnlMirbakCon = mpnlMirbakCon,
                      .lblPerformRx = lblPerformRx};
  ApplyRunLook(w, look);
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
