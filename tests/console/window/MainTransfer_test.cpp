// The transfer display without a window: which transfer the progress bar,
// the percentage and the speed panel follow, driven by the real file
// transfer on the virtual clock of the peer rig.
#include "console/window/MainTransfer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "console/peer/TransferRig.h"
#include "console/core/StatusModel.h"
#include "foundation/MyCrc.h"
#include "support/VirtualTimers.h"

using app::ITransferDirections, app::ITransferDisplayView, app::TStatusInput, app::TStatusModel,
      app::TStatusView, app::TTransferDirection, app::TTransferDisplay;

namespace {

// The clock of the rig, reached once the rig exists.
struct RigClock : peer::IPeerClock {
  const PeerRig* rig = nullptr;
  QDateTime Now() const override { return rig->now; }
};

struct DisplayRig : ITransferDirections, ITransferDisplayView, peer::ISpeedSource {
  // ---- what the controls show ----
  qint32 barMax = -1;
  qint32 barPosition = -1;
  THmGlow barGlow = THmGlow::Green;
  QString percent;
  bool panelShown = false;
  int panelResets = 0;
  int chartTop = 0;  // the chart's scale at the last reset
  // ---- the speed panel ----
  VirtualTimers timers;
  TWindowTimer timer{timers.Source(), 1000};
  QString elapsed;
  QStringList markers;  // "speedA speedD percent"

  QTemporaryDir dir;
  TransferWindowFake window;
  TStatusModel model;
  RigClock clock;
  TTransferDisplay display{*this, *this, model, clock, [] { return 2400; }};
  peer::TFileTransfer ft{window, display, window.Clock(), dir.path()};
  PeerRig rig{&ft};
  peer::TConState& con = rig.con;
  peer::TTransferSpeed speed{*this, *this, timer, clock};

  DisplayRig() {
    clock.rig = &rig;
    display.AttachSpeed(speed);
    model.decimalPoint = QStringLiteral(".");
    ft.Attach(rig.session);
    QDir(dir.path()).mkdir(QStringLiteral("receive"));
    rig.con.SetOwnCall("MYCALL");
    rig.con.ChangeStatePro(psIdle);
    rig.ConnectFromAB1CD();
  }

  // ---- ITransferDirections ----
  TTransferDirection Sending() const override { return {ft.TxRunning(), ft.BinTxIst(), ft.BinTxMax()}; }
  TTransferDirection Receiving() const override { return {ft.RxRunning(), ft.BinRxIst(), ft.BinRxMax()}; }
  // ---- ITransferDisplayView ----
  void ShowProgress(qint32 max, qint32 position, THmGlow glow) override {
    barMax = max;
    barPosition = position;
    barGlow = glow;
  }
  void ShowProgressPosition(qint32 position) override { barPosition = position; }
  void ShowPercent(const QString& text) override { percent = text; }
  void ResetSpeedPanel(int top) override {
    ++panelResets;
    chartTop = top;
    percent.clear();
  }
  void ShowSpeedPanel(bool shown) override { panelShown = shown; }
  void DropTrailingEmptyLines() override {}
  // ---- ISpeedSource ----
  peer::TTransferCounts TransferCounts() const override { return display.Counts(); }
  int StatusRate() const override { return 1200; }
  // ---- ISpeedPanel (of ITransferDisplayView) ----
  void ShowElapsed(const QString& hms) override { elapsed = hms; }
  void ShowRemaining(const QString&, const QString&) override {}
  void ChartMarker(int, int speedA, int speedD, int pct) override {
    markers << QStringLiteral("%1 %2 %3").arg(speedA).arg(speedD).arg(pct);
  }
  void ShowSpeeds(const QString&, const QString&, const QString&) override {}
  // The window's status refresh: the percentage label and the bar follow
  // the model as the refresh applies it.
  void StatusChanged() override { ApplyStatus(); }
  void FlushStatus() override { ApplyStatus(); }
  void ApplyStatus() {
    TStatusInput in;
    in.dataMode = con.DataMode();
    in.binTxIst = ft.BinTxIst();
    in.binTxMax = ft.BinTxMax();
    in.binRxIst = ft.BinRxIst();
    in.binRxMax = ft.BinRxMax();
    TSpeedCalcData scd;
    const TStatusView v = model.ComputeStatus(in, scd, rig.now);
    if (v.transfer) {
      barPosition = v.transfer->position;
      percent = v.transfer->percent;
    }
  }

  // ---- driving the transfer ----
  void Seconds(int n) { rig.now = rig.now.addSecs(n); }
  // SEND FILE with `size` bytes; returns the data stream queued for it.
  QByteArray Send(int size, const QString& name = QStringLiteral("out.bin")) {
    const QString path = MakeSendFile(dir.path(), name, QByteArray(size, 'x'));
    EXPECT_FALSE(path.isEmpty());
    rig.queue.clear();
    ft.SendBinFile(path, 0);
    return DataStreamOf(rig);
  }
  void Echo(const QByteArray& data) {
    rig.session.Receiver().OnDataEcho(data);
    ApplyStatus();
  }
  void Rx(const QByteArray& data) {
    rig.Rx(data);
    ApplyStatus();
  }
  static QByteArray RxHeader(const QByteArray& body, const QByteArray& name) {
    return "##bin##1|0|" + QByteArray::number(body.size()) + '|' + QByteArray::number(Crc16X25(body)) + '|' + name + '\r';
  }
};

// A second transfer starts at 0 %, not at what the first one reached,
// until its first byte moves.
TEST(TransferDisplay, ASecondTransferStartsAtNoughtPercent) {
  DisplayRig d;
  const QByteArray first = d.Send(5000);
  d.Echo(first);
  ASSERT_FALSE(d.ft.TxRunning());
  EXPECT_EQ(d.percent, QStringLiteral("TX: 5000/5000 (100.00%)"));
  EXPECT_FALSE(d.panelShown);

  const QByteArray second = d.Send(5000, QStringLiteral("two.bin"));
  const qsizetype headerEnd = second.indexOf('\r') + 1;
  d.Echo(second.left(headerEnd));
  ASSERT_TRUE(d.ft.TxRunning());
  EXPECT_TRUE(d.panelShown);
  EXPECT_EQ(d.chartTop, 2400);  // the chart scaled to the level's top rate
  EXPECT_EQ(d.barMax, 5000);
  EXPECT_EQ(d.barPosition, 0);
  EXPECT_EQ(d.percent, QStringLiteral("TX: 0/5000 (0.00%)"));
  d.Echo(second.mid(headerEnd, 250));
  EXPECT_EQ(d.percent, QStringLiteral("TX: 250/5000 (5.00%)"));
}

// A file comes in while one of ours is being sent.  When the receive ends
// the display turns back to the send: its range, colour, count and
// percentage, its speed timer running on its own counts and time, the
// panel and chart still shown.  When the send ends first, the receive's
// display goes on untouched.
TEST(TransferDisplay, FollowsTheTransferStillRunningWhenTheOtherEnds) {
  const QByteArray body(300, 'r');
  {
    SCOPED_TRACE("the receive ends first");
    DisplayRig d;
    const QByteArray out = d.Send(5000);
    const qsizetype headerEnd = out.indexOf('\r') + 1;
    d.Echo(out.left(headerEnd));
    d.Seconds(1);
    d.Echo(out.mid(headerEnd, 1000));
    EXPECT_EQ(d.display.Shown(), TTransferDisplay::TShown::Sending);
    d.Seconds(2);
    d.Rx(DisplayRig::RxHeader(body, "in.txt"));
    ASSERT_TRUE(d.ft.RxRunning());
    EXPECT_EQ(d.display.Shown(), TTransferDisplay::TShown::Receiving);
    EXPECT_EQ(d.barMax, 300);
    EXPECT_EQ(d.barGlow, THmGlow::Green);
    d.Seconds(2);
    d.Rx(body);
    ASSERT_FALSE(d.ft.RxRunning());
    ASSERT_TRUE(d.ft.TxRunning());

    EXPECT_EQ(d.display.Shown(), TTransferDisplay::TShown::Sending);
    EXPECT_TRUE(d.timer.isActive());
    EXPECT_TRUE(d.panelShown);
    EXPECT_EQ(d.barMax, 5000);
    EXPECT_EQ(d.barPosition, 1000);
    EXPECT_EQ(d.barGlow, THmGlow::Red);
    EXPECT_EQ(d.percent, QStringLiteral("TX: 1000/5000 (20.00%)"));
    const peer::TTransferCounts counts = d.display.Counts();
    EXPECT_TRUE(counts.running);
    EXPECT_EQ(counts.done, 1000);
    EXPECT_EQ(counts.total, 5000);

    // The send's time runs from its own start (5 s ago); its next sample
    // counts only the bytes echoed since the display turned to it.
    d.Seconds(1);
    d.Echo(out.mid(headerEnd + 1000, 500));
    EXPECT_EQ(d.percent, QStringLiteral("TX: 1500/5000 (30.00%)"));
    d.speed.timSpeedTimer();
    EXPECT_EQ(d.elapsed, QStringLiteral("00:00:06"));
    // 500 bytes in the 1 s since the turn: a sample of 4000 bit/s, alone
    // in the window of 19: 4000 / 19 = 210.5, so 211.
    EXPECT_EQ(d.speed.SpeedA(), 211);

    d.Echo(out.mid(headerEnd + 1500));
    EXPECT_FALSE(d.ft.TxRunning());
    EXPECT_EQ(d.display.Shown(), TTransferDisplay::TShown::None);
    EXPECT_FALSE(d.timer.isActive());
    EXPECT_FALSE(d.panelShown);
  }
  {
    SCOPED_TRACE("the send ends first");
    DisplayRig d;
    const QByteArray out = d.Send(400);
    const qsizetype headerEnd = out.indexOf('\r') + 1;
    d.Echo(out.left(headerEnd));
    d.Rx(DisplayRig::RxHeader(body, "in.txt"));
    d.Rx(body.left(100));
    const int resets = d.panelResets;
    d.markers.clear();
    d.Seconds(3);
    d.Echo(out.mid(headerEnd));
    ASSERT_FALSE(d.ft.TxRunning());
    ASSERT_TRUE(d.ft.RxRunning());
    EXPECT_EQ(d.display.Shown(), TTransferDisplay::TShown::Receiving);
    EXPECT_TRUE(d.timer.isActive());
    EXPECT_TRUE(d.panelShown);
    EXPECT_EQ(d.panelResets, resets);
    EXPECT_TRUE(d.markers.isEmpty()) << d.markers.join(QStringLiteral(", ")).toStdString();  // no final figures of the send
    EXPECT_EQ(d.barMax, 300);
    EXPECT_EQ(d.barPosition, 100);
    EXPECT_EQ(d.barGlow, THmGlow::Green);
    EXPECT_EQ(d.percent, QStringLiteral("RX: 100/300 (33.33%)"));
    d.Rx(body.mid(100));
    EXPECT_FALSE(d.timer.isActive());
    EXPECT_FALSE(d.panelShown);
  }
}

}  // namespace
