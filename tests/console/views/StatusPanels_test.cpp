// The status records applied to real controls: lamps, labels, bars, the
// speed chart's retry mark, the running and stopped looks, the ALE lamps
// and the speed panel driven by the transfer speed on a virtual clock.

#include "console/views/StatusPanels.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <memory>

#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyPanel.h"
#include "foundation/controls/MyProgressBar.h"
#include "foundation/controls/SpeedDisplay.h"
#include "support/QtPrinters.h"

using app::GpsStatusLook, app::RunLook, app::TRunLookInput, app::TStatusInput, app::TStatusModel,
      app::TrxLook;

namespace {

bool Shown(const QWidget* w) { return !w->isHidden(); }

struct StatusControls {
  QWidget root;
  TMyPanel* traffic = new TMyPanel(&root);
  TMyPanel* send = new TMyPanel(&root);
  TMyPanel* pl = new TMyPanel(&root);
  TMyPanel* sl = new TMyPanel(&root);
  TMyPanel* fp = new TMyPanel(&root);
  TMyPanel* kvxReq = new TMyPanel(&root);
  TMyButton* chov = new TMyButton(&root);
  QLabel* tx = new QLabel(&root);
  QLabel* rx = new QLabel(&root);
  TMyProgressBar* txBuf = new TMyProgressBar(&root);
  QLabel* perform = new QLabel(&root);
  QLabel* myCall = new QLabel(&root);
  TMyProgressBar* main = new TMyProgressBar(&root);
  QLabel* percent = new QLabel(&root);
  TSpeedDisplay* spd = new TSpeedDisplay(&root);

  StatusControls() {
    txBuf->SetMax(8192);
    main->SetMax(1000);
  }
  TStatusWidgets Widgets() {
    TStatusWidgets w;
    w.mpnlTraffic = traffic;
    w.mpnlSend = send;
    w.mpnlPL = pl;
    w.mpnlSL = sl;
    w.mpnlKvxFP = fp;
    w.mpnlKvxReq = kvxReq;  // the others left out: skipped
    w.mbtnChov = chov;
    w.lblByteTxCount = tx;
    w.lblByteRxCount = rx;
    w.mpbKvxTxBuf = txBuf;
    w.lblPerformRx = perform;
    w.lblMyCall = myCall;
    w.mpbMain = main;
    w.lblPercent = percent;
    w.spdTransfer = spd;
    return w;
  }
};

TEST(StatusPanels, StatusViewLandsInItsControls) {
  StatusControls c;
  TStatusModel model;
  model.decimalPoint = QStringLiteral(".");
  TStatusInput in;
  in.linkOpen = true;
  in.kvxStatus.Mode = smMirbakArq;
  in.kvxStatus.Status = stRequest;
  in.kvxStatus.Dir = sdISS;
  in.kvxStatus.bytS2 = 3;
  in.proStep = psConnect;
  in.intReqKvx = 2;
  in.txIst = 10;
  in.txMax = 110;
  in.rxIst = 5;
  in.dataMode = dmBinTx;
  in.binTxIst = 250;
  in.binTxMax = 1000;
  in.pollFast = true;
  in.running = true;
  in.myCall = QStringLiteral("AB1CD");
  TSpeedCalcData scd;
  ApplyStatusView(c.Widgets(), model.ComputeStatus(in, scd, QDateTime::currentDateTime()));

  EXPECT_EQ(c.traffic->Caption(), "REQEST");
  EXPECT_EQ(c.traffic->Color(), GlowColorsOf(gsRed).Upper);
  EXPECT_EQ(c.traffic->FontColor(), GlowColorsOf(gsRed).Font);
  EXPECT_EQ(c.send->Caption(), "ISS");
  EXPECT_EQ(c.pl->Caption(), "3");
  EXPECT_EQ(c.sl->Color2(), GlowColorsOf(gsGreen).Lower);
  EXPECT_EQ(c.fp->Color(), GlowColorsOf(gsGreen).Upper);
  EXPECT_EQ(c.kvxReq->Caption(), "2");
  EXPECT_EQ(c.chov->Color(), RgbHex(0xFF8080));
  EXPECT_EQ(c.tx->text(), "TX: 10/110");
  EXPECT_EQ(c.txBuf->Position(), 100);
  EXPECT_EQ(c.rx->text(), "RX: 5");
  EXPECT_EQ(c.myCall->text(), "AB1CD");
  EXPECT_EQ(c.main->Position(), 250);
  EXPECT_EQ(c.percent->text(), "TX: 250/1000 (25.00%)");
  EXPECT_TRUE(c.spd->MarkRetry());

  // No transfer: the progress bar and the percentage keep what they show;
  // a good link state leaves the retry mark for the chart to clear.
  in.dataMode = dmNormal;
  in.kvxStatus.Status = stTraffic;
  ApplyStatusView(c.Widgets(), model.ComputeStatus(in, scd, QDateTime::currentDateTime()));
  EXPECT_EQ(c.main->Position(), 250);
  EXPECT_EQ(c.percent->text(), "TX: 250/1000 (25.00%)");
  EXPECT_TRUE(c.spd->MarkRetry());
  EXPECT_EQ(c.traffic->Caption(), "TRAFFIC");
}

// Counts the paints of the widgets it watches.
class PaintCount : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// A refresh that changes nothing repaints nothing (while a file moves the
// status is refreshed several times a second, mostly with the same own
// call and often the same counts); a counter that changes repaints.
TEST(StatusPanels, UnchangedStatusRepaintsNothing) {
  StatusControls c;
  c.root.resize(400, 200);
  // The labels in a row of their own, clear of the bars and the chart.
  int x = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{c.tx, c.rx, c.myCall, c.percent}) {
    w->setGeometry(x, 100, 90, 20);
    x += 100;
  }
  c.root.show();
  TStatusModel model;
  TStatusInput in;
  in.linkOpen = true;
  in.txIst = 10;
  in.txMax = 110;
  in.rxIst = 5;
  in.running = true;
  in.myCall = QStringLiteral("AB1CD");
  TSpeedCalcData scd;
  const QDateTime now = QDateTime::currentDateTime();
  ApplyStatusView(c.Widgets(), model.ComputeStatus(in, scd, now));
  QCoreApplication::processEvents();
  PaintCount own, counters, root;
  c.myCall->installEventFilter(&own);
  c.tx->installEventFilter(&counters);
  c.rx->installEventFilter(&counters);
  c.root.installEventFilter(&root);
  ApplyStatusView(c.Widgets(), model.ComputeStatus(in, scd, now));
  QCoreApplication::processEvents();
  EXPECT_EQ(own.paints, 0);
  EXPECT_EQ(counters.paints, 0);
  EXPECT_EQ(root.paints, 0);
  in.rxIst = 6;
  ApplyStatusView(c.Widgets(), model.ComputeStatus(in, scd, now));
  QCoreApplication::processEvents();
  EXPECT_EQ(c.rx->text(), "RX: 6");
  EXPECT_GE(counters.paints, 1);
  EXPECT_EQ(own.paints, 0);
}

TEST(StatusPanels, StoppedAndRunningLooks) {
  QWidget root;
  TRunWidgets w;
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

  QLabel trxStatus;
  ApplyTrxLook(&trxStatus, w.mpnlTrxInfoBack, TrxLook(2, QStringLiteral("FT-991")));
  EXPECT_EQ(trxStatus.text(), "TRX control via modem TRX port...");
  EXPECT_EQ(w.mpnlTrxInfoBack->Caption(), "RADIO CONTROL - FT-991");
  EXPECT_EQ(w.mpnlTrxInfoBack->Color2(), GlowColorsOf(gsWhiteOn).Lower);
}

TEST(StatusPanels, GroupSetUp) {
  StatusControls c;
  TMyPanel gps, gpsSpeed, gpsDir;
  c.txBuf->SetMax(100);
  SetUpStatusGroup(c.Widgets(), &gps, &gpsSpeed, &gpsDir);
  EXPECT_EQ(c.traffic->toolTip(), "Status");
  EXPECT_EQ(c.send->toolTip(), "Transmit direction");
  EXPECT_EQ(c.pl->toolTip(), "MIRBAK level");
  EXPECT_EQ(c.sl->toolTip(), "Speed level");
  EXPECT_EQ(c.fp->toolTip(), "Fast Polling");
  EXPECT_EQ(c.kvxReq->toolTip(), "KVX Request");
  EXPECT_EQ(gps.toolTip(), "GPS - Position");
  EXPECT_EQ(gpsSpeed.toolTip(), "GPS - Speed");
  EXPECT_EQ(gpsDir.toolTip(), "GPS - Direction");
  EXPECT_EQ(c.txBuf->toolTip(), "KVX TX Buffer");
  EXPECT_EQ(c.fp->Caption(), "FP");
  EXPECT_EQ(c.txBuf->Max(), 8192);
  EXPECT_TRUE(c.txBuf->ShowPercent());
}

TEST(StatusPanels, GpsLamps) {
  TMyPanel gps, speed, dir;
  ApplyGpsLook(&gps, &speed, &dir, GpsStatusLook());
  EXPECT_EQ(gps.Caption(), "No GPS available...");
  EXPECT_EQ(speed.Caption(), "Speed");
  EXPECT_EQ(dir.Caption(), "Dir");
  EXPECT_EQ(dir.FontColor(), GlowColorsOf(gsWhiteOff).Font);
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
  w.mbtnAleOnly->hide();
  w.mpnlAleAmdMsg->hide();
  TAleLampsView view(w);
  view.ShowAleStates({true, gsGreen, gsWhiteOn, gsGreen});
  EXPECT_TRUE(Shown(w.mbtnAleOnly));
  EXPECT_TRUE(Shown(w.mpnlAleAmdMsg));
  EXPECT_EQ(w.mpnlAleMode->Color(), GlowColorsOf(gsGreen).Upper);
  EXPECT_EQ(w.mpnlAleScan->Color2(), GlowColorsOf(gsWhiteOn).Lower);
  EXPECT_EQ(w.mpnlAleSound->Color(), GlowColorsOf(gsGreen).Upper);
  view.ShowAleStates({false, gsWhiteOn, gsWhiteOn, gsWhiteOn});
  EXPECT_FALSE(Shown(w.mbtnAleOnly));
  EXPECT_FALSE(Shown(w.mpnlAleAmdMsg));
  view.SetAleLinkedGlow(gsRed);
  EXPECT_EQ(w.mpnlAleLinked->Color(), GlowColorsOf(gsRed).Upper);
  EXPECT_EQ(w.mpnlAleLinked->FontColor(), GlowColorsOf(gsRed).Font);
}

}  // namespace
