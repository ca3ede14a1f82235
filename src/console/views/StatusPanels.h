#pragma once
// The controls' end of the status records that the status model and the
// console core work out: a running or stopped look and the radio strip put
// onto the controls, and the drawn side of the ALE lamps.  The window hands
// over its controls; any control left null is skipped.  The status row
// under the command bar (TStatusView, the GPS lamps) is StatusRow.h.

#include "console/peer/AleStatus.h"
#include "console/core/StatusModel.h"

class QLabel;
class QWidget;
class TMyButton;
class TMyPanel;

struct TRunWidgets {
  TMyPanel* mpnlKvxInfoBack = nullptr;
  TMyPanel* mpnlKvxInfo = nullptr;
  QLabel* lblKvxTyp = nullptr;
  QLabel* lblMyCall = nullptr;
  TMyPanel* mpnlKvxFP = nullptr;
  TMyPanel* mpnlTrxInfoBack = nullptr;
  TMyPanel* mpnlTrxInfo = nullptr;  // the inner radio strip
  QLabel* lblQrgRx = nullptr;       // receive frequency
  QLabel* lblQrgTx = nullptr;       // transmit frequency
  TMyButton* mbtnConKvx = nullptr;  // RUN
  QWidget* mbtnSetup = nullptr;
  QWidget* mbtnRemote = nullptr;
  QWidget* mbtnScan = nullptr;
  TMyButton* mbtnDuplex = nullptr;
  QWidget* mbtnAleOnly = nullptr;
  QWidget* mpnlAleAmdMsg = nullptr;
  TMyPanel* mpnlMirbakCon = nullptr;
  QLabel* lblPerformRx = nullptr;
};
// The look's visible parts; clearing the command-line data and running the
// main timer once are the console core's (SetRunState).
void ApplyRunLook(const TRunWidgets& w, const app::TRunLook& look);

void ApplyTrxLook(QLabel* lblTrxStatus, TMyPanel* mpnlTrxInfoBack, const app::TTrxLook& look);

// The ALE lamps, ALE ONLY and the AMD message panel.
class TAleLampsView final : public peer::IAleLamps {
 public:
  struct Widgets {
    TMyPanel* mpnlAleMode = nullptr;
    TMyPanel* mpnlAleScan = nullptr;
    TMyPanel* mpnlAleSound = nullptr;
    TMyPanel* mpnlAleLinked = nullptr;
    QWidget* mbtnAleOnly = nullptr;
    QWidget* mpnlAleAmdMsg = nullptr;
  };
  explicit TAleLampsView(const Widgets& w) : w_(w) {}
  void ShowAleStates(const peer::TAleStates& states) override;
  void SetAleLinkedGlow(TGlowState state) override;

 private:
  Widgets w_;
};
