#include "console/views/StatusPanels.h"

#include <QLabel>
#include <utility>

#include "foundation/controls/GlowPaint.h"
#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyPanel.h"
#include "foundation/controls/MyProgressBar.h"
#include "foundation/controls/SpeedDisplay.h"

using app::TGpsLook, app::TLampLook, app::TRunLook, app::TStatusView, app::TTrxLook;

namespace {
// Bytes the modem's transmit buffer bar spans.
constexpr int kTxBufferSize = 8192;

void Lamp(TMyPanel* panel, const TLampLook& look) { ShowLamp(panel, look.caption, look.glow); }

void Text(QLabel* label, const QString& text) {
  if (label != nullptr) label->setText(text);
}

void Visible(QWidget* w, bool visible) {
  if (w != nullptr) w->setVisible(visible);
}
}  // namespace

void ApplyStatusView(const TStatusWidgets& w, const TStatusView& v) {
  Lamp(w.mpnlTraffic, v.traffic);
  Lamp(w.mpnlPL, v.pl);
  Lamp(w.mpnlSL, v.sl);
  Lamp(w.mpnlSend, v.send);
  if (v.retryMarkOn && w.spdTransfer != nullptr && !w.spdTransfer->MarkRetry()) w.spdTransfer->SetMarkRetry(true);
  Text(w.lblConStatus, v.conStatus);
  if (w.mbtnChov != nullptr) w.mbtnChov->SetColor(v.chovFace);
  Lamp(w.mpnlKvxReq, v.kvxReq);
  Lamp(w.mpnlPcReq, v.pcReq);
  Lamp(w.mpnlPcWd, v.pcWd);
  Text(w.lblByteTxCount, v.byteTxCount);
  if (w.mpbKvxTxBuf != nullptr) w.mpbKvxTxBuf->SetPosition(v.txBufPosition);
  Text(w.lblByteRxCount, v.byteRxCount);
  Text(w.lblPerformRx, v.performRx);
  Text(w.lblCmdCount, v.cmdCount);
  Text(w.lblDataChnCount, v.dataChnCount);
  SetGlowColor(w.mpnlKvxFP, v.fastPoll);
  // The counters and the own call are transparent labels: a new text is
  // drawn with what lies behind it by the label itself, and an unchanged
  // one needs no drawing at all.
  if (v.transfer) {
    if (w.mpbMain != nullptr) w.mpbMain->SetPosition(v.transfer->position);
    Text(w.lblPercent, v.transfer->percent);
  }
  Text(w.lblMyCall, v.myCall);
}

void SetUpStatusGroup(const TStatusWidgets& w, TMyPanel* mpnlGps, TMyPanel* mpnlGpsSpeed, TMyPanel* mpnlGpsDir) {
  const std::pair<QWidget*, const char*> hints[] = {
      {w.mpnlTraffic, "Status"},        {w.mpnlSend, "Transmit direction"},   {w.mpnlPL, "MIRBAK level"},
      {w.mpnlSL, "Speed level"},        {w.mpnlKvxFP, "Fast Polling"},        {w.mpnlKvxReq, "KVX Request"},
      {w.mpnlPcReq, "PC Request"},      {w.mpnlPcWd, "PC Watchdog"},          {mpnlGps, "GPS - Position"},
      {mpnlGpsSpeed, "GPS - Speed"},    {mpnlGpsDir, "GPS - Direction"},      {w.mpbKvxTxBuf, "KVX TX Buffer"},
  };
  for (const auto& [control, hint] : hints)
    if (control != nullptr) control->setToolTip(QString::fromLatin1(hint));
  if (w.mpnlKvxFP != nullptr) w.mpnlKvxFP->SetCaption(QStringLiteral("FP"));
  if (w.mpbKvxTxBuf != nullptr) {
    w.mpbKvxTxBuf->SetMin(0);
    w.mpbKvxTxBuf->SetMax(kTxBufferSize);
    w.mpbKvxTxBuf->SetShowPercent(true);
  }
}

void ApplyGpsLook(TMyPanel* mpnlGps, TMyPanel* mpnlGpsSpeed, TMyPanel* mpnlGpsDir, const TGpsLook& look) {
  Lamp(mpnlGps, look.position);
  Lamp(mpnlGpsSpeed, look.speed);
  Lamp(mpnlGpsDir, look.dir);
}

void ApplyRunLook(const TRunWidgets& w, const TRunLook& look) {
  if (look.kvxInfoBack) Lamp(w.mpnlKvxInfoBack, *look.kvxInfoBack);
  Lamp(w.mpnlKvxInfo, look.kvxInfo);
  Visible(w.mpnlKvxInfo, look.kvxInfoVisible);
  if (look.kvxTypText) Text(w.lblKvxTyp, *look.kvxTypText);
  if (look.kvxTypHint && w.lblKvxTyp != nullptr) w.lblKvxTyp->setToolTip(*look.kvxTypHint);
  if (look.myCallText) Text(w.lblMyCall, *look.myCallText);
  if (look.fastPoll) SetGlowColor(w.mpnlKvxFP, *look.fastPoll);
  if (look.trxInfoBack) Lamp(w.mpnlTrxInfoBack, *look.trxInfoBack);
  if (look.trxInfoVisible) Visible(w.mpnlTrxInfo, *look.trxInfoVisible);
  if (look.trxInfoGlow) SetGlowColor(w.mpnlTrxInfo, *look.trxInfoGlow);
  if (look.frequencyText) {
    Text(w.lblQrgRx, *look.frequencyText);
    Text(w.lblQrgTx, *look.frequencyText);
  }
  if (w.mbtnConKvx != nullptr) {
    w.mbtnConKvx->SetCaption(look.runCaption);
    w.mbtnConKvx->SetDown(look.runDown);
  }
  Visible(w.mbtnSetup, look.setupVisible);
  Visible(w.mbtnRemote, look.remoteVisible);
  Visible(w.mbtnScan, look.scanVisible);
  Visible(w.mbtnDuplex, look.duplexVisible);
  if (look.aleOnlyVisible) {
    Visible(w.mbtnAleOnly, *look.aleOnlyVisible);
    Visible(w.mpnlAleAmdMsg, *look.aleOnlyVisible);
  }
  if (look.mirbakConGlow) SetGlowColor(w.mpnlMirbakCon, *look.mirbakConGlow);
  Visible(w.mpnlMirbakCon, look.mirbakConVisible);
  Visible(w.lblPerformRx, look.performRxVisible);
}

void ApplyTrxLook(QLabel* lblTrxStatus, TMyPanel* mpnlTrxInfoBack, const TTrxLook& look) {
  Text(lblTrxStatus, look.statusText);
  if (look.trxInfoBack) Lamp(mpnlTrxInfoBack, *look.trxInfoBack);
}

// ---- ALE lamps ----

void TAleLampsView::ShowAleStates(const peer::TAleStates& states) {
  Visible(w_.mbtnAleOnly, states.aleOnlyVisible);
  Visible(w_.mpnlAleAmdMsg, states.aleOnlyVisible);
  SetGlowColor(w_.mpnlAleMode, states.mode);
  SetGlowColor(w_.mpnlAleScan, states.scan);
  SetGlowColor(w_.mpnlAleSound, states.sound);
}

void TAleLampsView::SetAleLinkedGlow(TGlowState state) { SetGlowColor(w_.mpnlAleLinked, state); }
