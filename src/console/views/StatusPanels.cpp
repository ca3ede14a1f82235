/*
 * Puts the status records worked out elsewhere onto the window's controls: ApplyRunLook for the
 * running or stopped look, ApplyTrxLook for the radio status line, and TAleLampsView for the ALE
 * lamps. The Text and Visible helpers skip null controls. The optional fields of a look are
 * applied only when set, so a look changes just the parts it carries and leaves the rest as they
 * were.
 */
#include "console/views/StatusPanels.h"

#include <QLabel>

#include "foundation/controls/GlowPaint.h"
#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyPanel.h"

using app::TLampLook, app::TRunLook, app::TTrxLook;

namespace {
// A lamp look is a caption and a glow colour, handed to ShowLamp together.
void Lamp(TMyPanel* panel, const TLampLook& look) { ShowLamp(panel, look.caption, look.glow); }

void Text(QLabel* label, const QString& text) {
  if (label != nullptr) label->setText(text);
}

void Visible(QWidget* w, bool visible) {
  if (w != nullptr) w->setVisible(visible);
}
}  // namespace

void ApplyRunLook(const TRunWidgets& w, const TRunLook& look) {
  if (look.kvxInfoBack) Lamp(w.mpnlKvxInfoBack, *look.kvxInfoBack);
  Lamp(w.mpnlKvxInfo, look.kvxInfo);
  // kvxInfo is always restyled and its visibility always set, unlike the optional parts that
  // follow.
  Visible(w.mpnlKvxInfo, look.kvxInfoVisible);
  if (look.kvxTypText) Text(w.lblKvxTyp, *look.kvxTypText);
  // The hint needs its own null check, since it bypasses the Text helper.
  if (look.kvxTypHint && w.lblKvxTyp != nullptr) w.lblKvxTyp->setToolTip(*look.kvxTypHint);
  if (look.myCallText) Text(w.lblMyCall, *look.myCallText);
  if (look.fastPoll) SetGlowColor(w.mpnlKvxFP, *look.fastPoll);
  if (look.trxInfoBack) Lamp(w.mpnlTrxInfoBack, *look.trxInfoBack);
  if (look.trxInfoVisible) Visible(w.mpnlTrxInfo, *look.trxInfoVisible);
  if (look.trxInfoGlow) SetGlowColor(w.mpnlTrxInfo, *look.trxInfoGlow);
  // One frequency text feeds both the receive and the transmit labels.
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
  // ALE ONLY and the AMD message panel share one flag here, as they do in ShowAleStates.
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

// The linked lamp has a call of its own, apart from the other ALE states.
void TAleLampsView::SetAleLinkedGlow(TGlowState state) { SetGlowColor(w_.mpnlAleLinked, state); }
