// The running and stopped looks, the radio strip and the ALE lamps applied
// to real controls.

#include "console/views/StatusPanels.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyPanel.h"
#include "support/QtPrinters.h"

using app::RunLook, app::TRunLookInput, app::TrxLook;

namespace {

// Checks the widget's own hidden flag rather than isVisible, because root is never shown and
// isVisible would be false for every child whatever the look set.
bool Shown(const QWidget* w) { return !w->isHidden(); }

TEST(StatusPanels, StoppedAndRunningLooks) {
  QWidget root;
  TRunWidgets w;
  // Every control is parented to root or to a panel under it, so all are deleted with root when
  // the test ends; the info strip sits inside its back panel as in the main window.
  w.mpnlKvxInfoBack = new TMyPanel(&root);
  w.mpnlKvxInfo = new TMyPanel(w.mpnlKvxInfoBack);
  w.lblKvxTyp = new QLabel(w.mpnlKvxInfo);
  w.lblMyCall = new QLabel(w.mpnlKvxInfo);
  w.mpnlKvxFP = new TMyPanel(&root);
  w.mpnlTrxInfoBack = new TMyPanel(&root);
  w.mpnlTrxInfo = new TMyPanel(w.mpnlTrxInfoBack);
  w.lblQrgRx = new QLabel(&root);
  w.lblQrgTx = new QLabel(&root);
  w.mbtnConKvx = new TMyButton(&root);
  w.mbtnSetup = new TMyButton(&root);
  w.mbtnDuplex = new TMyButton(&root);
  w.mbtnAleOnly = new TMyButton(&root);
  w.mpnlAleAmdMsg = new TMyPanel(&root);
  w.mpnlMirbakCon = new TMyPanel(&root);
  w.lblPerformRx = new QLabel(&root);

  // A default input gives the stopped look; only the modem type is set, and it comes back in the
  // strip's caption "KVX not connected".
  TRunLookInput in;
  in.modemTypeText = QStringLiteral("KVX");
  ApplyRunLook(w, RunLook(in));
  EXPECT_EQ(w.mpnlKvxInfoBack->Caption(), "DEVICE NOT CONNECTED");
  EXPECT_EQ(w.mpnlKvxInfoBack->FontColor(), GlowColorsOf(gsWhiteOff).Font);
  EXPECT_FALSE(Shown(w.mpnlKvxInfo));
  EXPECT_EQ(w.mpnlKvxInfo->Caption(), "KVX not connected");
  EXPECT_EQ(w.mpnlTrxInfoBack->Caption(), "RADIO CONTROL NOT USED");
  EXPECT_FALSE(Shown(w.mpnlTrxInfo));
  EXPECT_EQ(w.lblQrgRx->text(), "not set");
  EXPECT_EQ(w.lblQrgTx->text(), "not set");
  EXPECT_EQ(w.mbtnConKvx->Caption(), "RUN");
  EXPECT_FALSE(w.mbtnConKvx->Down());
  EXPECT_TRUE(Shown(w.mbtnSetup));
  EXPECT_FALSE(Shown(w.mbtnDuplex));
  EXPECT_FALSE(Shown(w.mbtnAleOnly));
  EXPECT_FALSE(Shown(w.mpnlAleAmdMsg));
  EXPECT_FALSE(Shown(w.mpnlMirbakCon));
  EXPECT_FALSE(Shown(w.lblPerformRx));

  // Running, connected and with debug on; the model name and the call go to the two labels inside
  // the now shown strip.
  in.running = true;
  in.debugOn = true;
  in.connected = true;
  in.modelName = QStringLiteral("KVX-7");
  in.myCall = QStringLiteral("AB1CD");
  ApplyRunLook(w, RunLook(in));
  EXPECT_TRUE(Shown(w.mpnlKvxInfo));
  EXPECT_EQ(w.mpnlKvxInfo->Caption(), "");
  EXPECT_EQ(w.mpnlKvxInfo->Color(), GlowColorsOf(gsLightBlue).Upper);
  EXPECT_EQ(w.mpnlKvxInfoBack->Caption(), "DEVICE NOT CONNECTED");  // covered by the strip, unchanged
  EXPECT_EQ(w.lblKvxTyp->text(), "KVX-7");
  EXPECT_EQ(w.lblMyCall->text(), "AB1CD");
  EXPECT_EQ(w.mbtnConKvx->Caption(), "STOP");
  EXPECT_TRUE(w.mbtnConKvx->Down());
  EXPECT_FALSE(Shown(w.mbtnSetup));
  EXPECT_EQ(RunLook(in).duplexDown, true);  // the core holds its DUPLEX switch down
  EXPECT_FALSE(Shown(w.mbtnDuplex));
  EXPECT_TRUE(Shown(w.mpnlMirbakCon));
  EXPECT_EQ(w.mpnlMirbakCon->Color(), GlowColorsOf(gsRed).Upper);
  EXPECT_TRUE(Shown(w.lblPerformRx));
  EXPECT_EQ(w.mpnlTrxInfoBack->Caption(), "RADIO CONTROL NOT USED");  // the ALE setup check names a radio

  // With the value 2 and a radio name, the status label gets the modem-port text and the back
  // panel's caption carries the name after "RADIO CONTROL - ".
  QLabel trxStatus;
  ApplyTrxLook(&trxStatus, w.mpnlTrxInfoBack, TrxLook(2, QStringLiteral("FT-991")));
  EXPECT_EQ(trxStatus.text(), "TRX control via modem TRX port...");
  EXPECT_EQ(w.mpnlTrxInfoBack->Caption(), "RADIO CONTROL - FT-991");
  EXPECT_EQ(w.mpnlTrxInfoBack->Color2(), GlowColorsOf(gsWhiteOn).Lower);
}

TEST(StatusPanels, AleLampsFollowTheStatesReport) {
  QWidget root;
  TAleLampsView::Widgets w;
  w.mpnlAleMode = new TMyPanel(&root);
  w.mpnlAleScan = new TMyPanel(&root);
  w.mpnlAleSound = new TMyPanel(&root);
  w.mpnlAleLinked = new TMyPanel(&root);
  w.mbtnAleOnly = new TMyButton(&root);
  w.mpnlAleAmdMsg = new TMyPanel(&root);
  // Hidden first, so the later checks prove that ShowAleStates itself shows them.
  w.mbtnAleOnly->hide();
  w.mpnlAleAmdMsg->hide();
  TAleLampsView view(w);
  // The first field shows or hides the ALE-only button and the message panel together; the three
  // glows go to the mode, scan and sound lamps, in that order as the checks read them.
  view.ShowAleStates({true, gsGreen, gsWhiteOn, gsGreen});
  EXPECT_TRUE(Shown(w.mbtnAleOnly));
  EXPECT_TRUE(Shown(w.mpnlAleAmdMsg));
  EXPECT_EQ(w.mpnlAleMode->Color(), GlowColorsOf(gsGreen).Upper);
  EXPECT_EQ(w.mpnlAleScan->Color2(), GlowColorsOf(gsWhiteOn).Lower);
  EXPECT_EQ(w.mpnlAleSound->Color(), GlowColorsOf(gsGreen).Upper);
  view.ShowAleStates({false, gsWhiteOn, gsWhiteOn, gsWhiteOn});
  EXPECT_FALSE(Shown(w.mbtnAleOnly));
  EXPECT_FALSE(Shown(w.mpnlAleAmdMsg));
  // The linked lamp is not part of the states report and takes its glow, both panel and font
  // colour, from its own setter.
  view.SetAleLinkedGlow(gsRed);
  EXPECT_EQ(w.mpnlAleLinked->Color(), GlowColorsOf(gsRed).Upper);
  EXPECT_EQ(w.mpnlAleLinked->FontColor(), GlowColorsOf(gsRed).Font);
}

}  // namespace
