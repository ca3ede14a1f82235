#pragma once
// The controls' end of the status records that the status model and the
// console core work out: applying a TStatusView, the GPS lamps, a running or
// stopped look and the radio strip to the controls, and the drawn side of
// the ALE lamps.  The window hands over its controls
// once; any control left null is skipped.

#include "console/peer/AleStatus.h"
#include "console/core/StatusModel.h"

class QLabel;
class QWidget;
class TMyButton;
class TMyPanel;
class TMyProgressBar;
class TSpeedDisplay;

struct TStatusWidgets {
  TMyPanel* mpnlTraffic = nullptr;
  TMyPanel* mpnlSend = nullptr;
  TMyPanel* mpnlPL = nullptr;
  TMyPanel* mpnlSL = nullptr;
  TMyPanel* mpnlKvxFP = nullptr;
  TMyPanel* mpnlKvxReq = nullptr;
  TMyPanel* mpnlPcReq = nullptr;
  TMyPanel* mpnlPcWd = nullptr;
  QLabel* lblConStatus = nullptr;
  TMyButton* mbtnChov = nullptr;
  QLabel* lblByteTxCount = nullptr;
  QLabel* lblByteRxCount = nullptr;
  TMyProgressBar* mpbKvxTxBuf = nullptr;
  QLabel* lblPerformRx = nullptr;
  QLabel* lblCmdCount = nullptr;
  QLabel* lblDataChnCount = nullptr;
  QLabel* lblMyCall = nullptr;
  TMyProgressBar* mpbMain = nullptr;
  QLabel* lblPercent = nullptr;
  TSpeedDisplay* spdTransfer = nullptr;
};
void ApplyStatusView(const TStatusWidgets& w, const app::TStatusView& v);
// Once, when the window has created the group: the lamps' hints, the
// fast-poll lamp's caption "FP" and the transmit buffer bar's range
// 0..8192 with its percentage.
void SetUpStatusGroup(const TStatusWidgets& w, TMyPanel* mpnlGps, TMyPanel* mpnlGpsSpeed, TMyPanel* mpnlGpsDir);

void ApplyGpsLook(TMyPanel* mpnlGps, TMyPanel* mpnlGpsSpeed, TMyPanel* mpnlGpsDir, const app::TGpsLook& look);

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
