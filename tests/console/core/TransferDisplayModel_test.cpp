// The core's transfer display without a window: the real file transfer
// reports to it, the 1 s speed timer runs on virtual timers and the clock
// of the peer rig, and a recording view writes down what it is told to
// draw.
#include "console/core/TransferDisplay.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "console/core/StatusModel.h"
#include "console/peer/TransferRig.h"
#include "foundation/MyCrc.h"
#include "support/QtPrinters.h"
#include "support/VirtualTimers.h"

using app::ITransferDisplayView, app::TFileTransferDirections, app::TStatusInput, app::TStatusModel,
      app::TStatusView, app::TTransferDisplay, app::TTransferDisplayModel;

namespace {

constexpr int kStatusRate = 1200;
constexpr int kLevelTop = 2400;

struct RigClock : peer::IPeerClock {
  const PeerRig* rig = nullptr;
  QDateTime Now() const override { return rig->now; }
};

// Everything the window would draw.
struct RecordingView : ITransferDisplayView {
  qint32 barMax = -1;
  qint32 barPosition = -1;
  THmGlow barGlow = THmGlow::Green;
  QString percent;
  bool panelShown = false;
  QList<int> panelResets;  // the chart's scale at each reset
  int flushes = 0;
  QString elapsed;
  QString remaining;
  QString speeds;         // "speedA speedAMax speedD"
  QStringList markers;    // "level speedA speedD percent"
  std::function<void()> onStatus;

  void ShowProgress(qint32 max, qint32 position, THmGlow glow) override {
    barMax = max;
    barPosition = position;
    barGlow = glow;
  }
  void ShowProgressPosition(qint32) override { StatusChanged(); }
  void ShowPercent(const QString& text) override { percent = text; }
  void ResetSpeedPanel(int chartTop) override {
    panelResets << chartTop;
    elapsed = remaining = QStringLiteral("00:00:00");
    speeds.clear();
    percent.clear();
  }
  void ShowSpeedPanel(bool shown) override { panelShown = shown; }
  void DropTrailingEmptyLines() override {}
  void StatusChanged() override {
    if (onStatus) onStatus();
  }
  void FlushStatus() override {
    ++flushes;
    StatusChanged();
  }
  void ShowElapsed(const QString& hms) override { elapsed = hms; }
  void ShowRemaining(const QString& remainHms, const QString&) override { remaining = remainHms; }
  void ChartMarker(int level, int speedA, int speedD, int pct) override {
    markers << QStringLiteral("%1 %2 %3 %4").arg(level).arg(speedA).arg(speedD).arg(pct);
  }
  void ShowSpeeds(const QString& a, const QString& max, const QString& d) override {
    speeds = a + u' ' + max + u' ' + d;
  }
};

class TransferDisplayModel : public ::testing::Test {
 protected:
  VirtualTimers timers;
  QTemporaryDir dir;
  TransferWindowFake window;
  RecordingView view;
  TStatusModel model;
  RigClock clock;
  TFileTransferDirections directions{ft};
  TTransferDisplayModel display{directions, view, model, clock, timers.Source(),
                                TTransferDisplayModel::TRates{[] { return kStatusRate; }, [] { return kLevelTop; }}};
  peer::TFileTransfer ft{window, display, window.Clock(), dir.path()};
  PeerRig rig{&ft};
  peer::TConState& con = rig.con;

  TransferDisplayModel() {
    clock.rig = &rig;
    model.decimalPoint = QStringLiteral(".");
    ft.Attach(rig.session);
    QDir(dir.path()).mkdir(QStringLiteral("receive"));
    rig.con.SetOwnCall("MYCALL");
    rig.con.ChangeStatePro(psIdle);
    rig.ConnectFromAB1CD();
    // The window's status refresh: the bar and the percentage follow the
    // status model.
    view.onStatus = [this] {
      TStatusInput in;
      in.dataMode = con.DataMode();
      in.binTxIst = ft.BinTxIst();
      in.binTxMax = ft.BinTxMax();
      in.binRxIst = ft.BinRxIst();
      in.binRxMax = ft.BinRxMax();
      TSpeedCalcData scd;
      const TStatusView v = model.ComputeStatus(in, scd, rig.now);
      if (v.transfer) {
        view.barPosition = v.transfer->position;
        view.percent = v.transfer->percent;
      }
    };
  }

  // Whole seconds on the rig's clock and the virtual timers together.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) {
      rig.now = rig.now.addSecs(1);
      timers.Advance(1000);
    }
  }
  QByteArray Send(int size, const QString& name = QStringLiteral("out.bin")) {
    const QString path = MakeSendFile(dir.path(), name, QByteArray(size, 'x'));
    EXPECT_FALSE(path.isEmpty());
    rig.queue.clear();
    ft.SendBinFile(path, 0);
    return DataStreamOf(rig);
  }
  void Echo(const QByteArray& data) { rig.session.Receiver().OnDataEcho(data); }
  void Rx(const QByteArray& data) { rig.Rx(data); }
  static QByteArray RxHeader(const QByteArray& body, const QByteArray& name) {
    return "##bin##1|0|" + QByteArray::number(body.size()) + '|' + QByteArray::number(Crc16X25(body)) + '|' +
           name + '\r';
  }
  static qsizetype HeaderEnd(const QByteArray& out) { return out.indexOf('\r') + 1; }
};

// With both directions running the display follows the receive, whichever
// started first; the bar takes the receive's range and green.
TEST_F(TransferDisplayModel, FollowsTheReceiveWhenBothDirectionsRun) {
  const QByteArray body(300, 'r');
  const struct {
    const char* name;
    bool sendFirst;
  } cases[] = {{"send, then a file comes in", true}, {"a file comes in, then send", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray out;
    if (c.sendFirst) {
      out = Send(5000);
      Echo(out.left(HeaderEnd(out)));
      ASSERT_EQ(display.Display().Shown(), TTransferDisplay::TShown::Sending);
      Rx(RxHeader(body, "in.txt"));
    } else {
      Rx(RxHeader(body, "in.txt"));
      out = Send(5000);
      Echo(out.left(HeaderEnd(out)));
    }
    ASSERT_TRUE(ft.TxRunning());
    ASSERT_TRUE(ft.RxRunning());
    EXPECT_EQ(display.Display().Shown(), TTransferDisplay::TShown::Receiving);
    EXPECT_EQ(view.barMax, 300);
    EXPECT_EQ(view.barGlow, THmGlow::Green);
    EXPECT_TRUE(view.panelShown);
    EXPECT_TRUE(display.timSpeed.isActive());
    // Both end: nothing is shown, the timer stops.
    Rx(body);
    Echo(out.mid(HeaderEnd(out)));
    EXPECT_EQ(display.Display().Shown(), TTransferDisplay::TShown::None);
    EXPECT_FALSE(view.panelShown);
    EXPECT_FALSE(display.timSpeed.isActive());
  }
}

// The range is the file's size, the percentage follows the echoes (a send)
// and the data (a receive), the chart is scaled to the level's top rate.
TEST_F(TransferDisplayModel, RangeAndPercentageFollowTheBytes) {
  const QByteArray out = Send(5000);
  const qsizetype headerEnd = HeaderEnd(out);
  Echo(out.left(headerEnd));
  EXPECT_EQ(view.barMax, 5000);
  EXPECT_EQ(view.barGlow, THmGlow::Red);
  EXPECT_EQ(view.panelResets, QList<int>{kLevelTop});
  Echo(out.mid(headerEnd, 250));
  EXPECT_EQ(view.barPosition, 250);
  EXPECT_EQ(view.percent, QStringLiteral("TX: 250/5000 (5.00%)"));
  Echo(out.mid(headerEnd + 250));
  EXPECT_EQ(view.barPosition, 5000);
  EXPECT_EQ(view.percent, QStringLiteral("TX: 5000/5000 (100.00%)"));

  const QByteArray body(400, 'r');
  Rx(RxHeader(body, "in.txt"));
  EXPECT_EQ(view.barMax, 400);
  EXPECT_EQ(view.barGlow, THmGlow::Green);
  Rx(body.left(100));
  EXPECT_EQ(view.barPosition, 100);
  EXPECT_EQ(view.percent, QStringLiteral("RX: 100/400 (25.00%)"));
}

// The speed timer ticks each second of virtual time: the elapsed time at
// every tick, a sample every second second, the speeds and a chart marker
// every fifth; at the end a last forced calculation, the owed status
// refresh flushed, the timer stopped and the panel hidden.
TEST_F(TransferDisplayModel, SpeedsFollowTheOneSecondTicksUntilTheEnd) {
  const QByteArray out = Send(20000);
  const qsizetype headerEnd = HeaderEnd(out);
  Echo(out.left(headerEnd));
  ASSERT_TRUE(display.timSpeed.isActive());
  EXPECT_EQ(display.timSpeed.interval(), 1000);
  qsizetype sent = 0;
  for (int s = 1; s <= 10; ++s) {
    Echo(out.mid(headerEnd + sent, 500));
    sent += 500;
    Seconds(1);
    EXPECT_EQ(view.elapsed, QStringLiteral("00:00:%1").arg(s, 2, 10, QLatin1Char('0')));
  }
  // Samples at 2, 4, 6, 8 and 10 s, each of 1000 bytes over 2 s: 4000 bit/s
  // current and 4000 bit/s average (500 bytes × 8 every second).  The mean
  // over a window of 19: 5 × 4000 / 19 = 1052.6, so 1053.
  EXPECT_EQ(display.Speed().SpeedA(), 1053);
  EXPECT_EQ(display.Speed().SpeedD(), 1053);
  EXPECT_EQ(view.speeds, QStringLiteral("1053 b/s 1053 b/s 1053 b/s"));
  // Markers (rate, speeds, percent): at 5 s two samples, 2 × 4000 / 19 =
  // 421.05, so 421, and 2500 of 20000 bytes = 12.5 %, halved to the even
  // 12; at 10 s 1053 and 5000 of 20000 = 25 %.
  EXPECT_EQ(view.markers, (QStringList{"1200 421 421 12", "1200 1053 1053 25"}));
  // At 10 s: 15000 bytes left × 8 / 1053 bit/s = 113.96, so 114 s.
  EXPECT_EQ(view.remaining, QStringLiteral("00:01:54"));

  view.markers.clear();
  const int flushes = view.flushes;
  Echo(out.mid(headerEnd + sent));
  EXPECT_FALSE(ft.TxRunning());
  EXPECT_EQ(view.markers.size(), 1);  // the forced last calculation
  EXPECT_TRUE(view.markers.value(0).endsWith(QStringLiteral(" 100")));
  EXPECT_EQ(view.flushes, flushes + 1);
  EXPECT_EQ(view.percent, QStringLiteral("TX: 20000/20000 (100.00%)"));
  EXPECT_FALSE(display.timSpeed.isActive());
  EXPECT_FALSE(view.panelShown);
  EXPECT_EQ(view.remaining, QStringLiteral("00:00:00"));
  // No tick runs after the end.
  const QString elapsed = view.elapsed;
  Seconds(3);
  EXPECT_EQ(view.elapsed, elapsed);
}

// A new transfer after the old one starts its display afresh: range,
// colour, 0 %, a reset panel, and speeds measured from its own start.
TEST_F(TransferDisplayModel, ANewTransferReplacesTheOld) {
  const QByteArray first = Send(4000);
  Echo(first.left(HeaderEnd(first)));
  Seconds(1);
  Echo(first.mid(HeaderEnd(first), 2000));
  Seconds(4);
  ASSERT_GT(display.Speed().SpeedAMax(), 0);
  Echo(first.mid(HeaderEnd(first) + 2000));
  ASSERT_FALSE(ft.TxRunning());

  const QByteArray body(600, 'r');
  Rx(RxHeader(body, "in.txt"));
  EXPECT_EQ(display.Display().Shown(), TTransferDisplay::TShown::Receiving);
  EXPECT_EQ(view.panelResets, (QList<int>{kLevelTop, kLevelTop}));
  EXPECT_TRUE(view.panelShown);
  EXPECT_TRUE(display.timSpeed.isActive());
  EXPECT_EQ(view.barMax, 600);
  EXPECT_EQ(view.barGlow, THmGlow::Green);
  EXPECT_EQ(display.Speed().SpeedAMax(), 0);
  EXPECT_EQ(view.elapsed, QStringLiteral("00:00:00"));
  Rx(body.left(150));
  EXPECT_EQ(view.percent, QStringLiteral("RX: 150/600 (25.00%)"));
  Seconds(2);
  EXPECT_EQ(view.elapsed, QStringLiteral("00:00:02"));
  // One sample: 150 bytes over 2 s = 600 bit/s, over a window of 19 =
  // 31.6, so 32.
  EXPECT_EQ(display.Speed().SpeedA(), 32);
}

// A send that starts while a file comes in waits for it: the receive's
// panel is not reset and its speed goes on measuring from the receive's
// own start.
TEST_F(TransferDisplayModel, ASendStartingDuringAReceiveLeavesItsSpeedPanel) {
  const QByteArray body(3000, 'r');
  Rx(RxHeader(body, "in.txt"));
  Rx(body.left(1000));
  Seconds(4);
  ASSERT_EQ(view.panelResets, QList<int>{kLevelTop});
  ASSERT_EQ(view.elapsed, QStringLiteral("00:00:04"));
  // Samples at 2 s (1000 bytes over 2 s: 4000 bit/s) and 4 s (none): the
  // mean 4000 / 19 = 210.5, so 211.
  ASSERT_EQ(display.Speed().SpeedAMax(), 211);

  const QByteArray out = Send(5000);
  Echo(out.left(HeaderEnd(out)));
  ASSERT_TRUE(ft.TxRunning());
  EXPECT_EQ(view.panelResets, QList<int>{kLevelTop});
  EXPECT_EQ(view.elapsed, QStringLiteral("00:00:04"));
  EXPECT_EQ(display.Speed().SpeedAMax(), 211);
  EXPECT_TRUE(display.timSpeed.isActive());
  Seconds(1);
  EXPECT_EQ(view.elapsed, QStringLiteral("00:00:05"));
  // The receive's marker at 5 s: 1000 of 3000 bytes = 33.3 %, so 33.
  EXPECT_EQ(view.markers, QStringList{"1200 211 211 33"});
}

}  // namespace
