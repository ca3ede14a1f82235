// The status row: the controls it makes (names, hints, ranges, order on its
// two lines), the status record and the GPS lamps it shows on them and on
// the controls elsewhere that it is given, and the controls it hands out.

#include "console/views/StatusRow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <stdexcept>
#include <string>

#include "foundation/controls/GlowPaint.h"
#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyPanel.h"
#include "foundation/controls/MyProgressBar.h"
#include "foundation/controls/SpeedDisplay.h"
#include "support/QtPrinters.h"

using app::GpsStatusLook, app::TStatusInput, app::TStatusModel, app::TStatusView;

namespace {

// The row's control `name`, found as the window's tests find it.
template <class T>
T* Named(const TStatusRow& row, const char* name) {
  // findChild searches every descendant of the row by object name and type, so a control of
  // another type under that name counts as missing.
  auto* found = row.findChild<T*>(QLatin1String(name));
  // ADD_FAILURE records which name was missing, and the throw then ends the test at once, which
  // gtest reports as a failure too, so no caller goes on with a null pointer.
  if (found == nullptr) {
    ADD_FAILURE() << "no " << name << " in the row";
    throw std::runtime_error(name);
  }
  return found;
}

// A row with the controls elsewhere that it fills too.
struct RowWithElsewhere {
  // The window is declared first so it exists before the row and the controls that take it as
  // parent; the raw pointers are never deleted here, because Qt deletes a parent's children with
  // it.
  QWidget window;
  TStatusRow* row = new TStatusRow(&window);
  TMyButton* chov = new TMyButton(&window);
  QLabel* conStatus = new QLabel(&window);
  QLabel* perform = new QLabel(&window);
  QLabel* cmdCount = new QLabel(&window);
  QLabel* dataChnCount = new QLabel(&window);
  QLabel* myCall = new QLabel(&window);
  TSpeedDisplay* spd = new TSpeedDisplay(&window);

  RowWithElsewhere() {
    // The designated fields name each control outside the row that Show also writes; the test with
    // a bare row covers the case where none are given.
    row->SetElsewhere({.lblConStatus = conStatus,
                       .mbtnChov = chov,
                       .lblPerformRx = perform,
                       .lblCmdCount = cmdCount,
                       .lblDataChnCount = dataChnCount,
                       .lblMyCall = myCall,
                       .spdTransfer = spd});
  }
  // Each accessor fails the test through Named when the row lacks a control of that name and type.
  TMyPanel* Lamp(const char* name) const { return Named<TMyPanel>(*row, name); }
  QLabel* Label(const char* name) const { return Named<QLabel>(*row, name); }
  TMyProgressBar* Bar(const char* name) const { return Named<TMyProgressBar>(*row, name); }
};

TEST(StatusRow, MakesItsControlsWithTheirNamesHintsAndRanges) {
  QWidget window;
  TStatusRow row(&window);
  EXPECT_EQ(row.objectName(), "mpnlKvxStatus");
  const struct {
    const char* name;
    const char* caption;
    const char* hint;
  } lamps[] = {{"mpnlTraffic", "STANDBY", "Status"},
               {"mpnlSend", "DIR", "Transmit direction"},
               {"mpnlPL", "PL", "MIRBAK level"},
               {"mpnlSL", "SL", "Speed level"},
               {"mpnlKvxFP", "FP", "Fast Polling"},
               {"mpnlKvxReq", "0", "KVX Request"},
               {"mpnlPcReq", "0", "PC Request"},
               {"mpnlPcWd", "0", "PC Watchdog"},
               {"mpnlGps", "No GPS available...", "GPS - Position"},
               {"mpnlGpsSpeed", "Speed", "GPS - Speed"},
               {"mpnlGpsDir", "Dir", "GPS - Direction"}};
  // A parent equal to the row means the lamp sits directly on it, not inside some inner panel.
  for (const auto& [name, caption, hint] : lamps) {
    SCOPED_TRACE(name);
    const TMyPanel* lamp = Named<TMyPanel>(row, name);
    EXPECT_EQ(lamp->Caption(), caption);
    EXPECT_EQ(lamp->toolTip(), hint);
    EXPECT_EQ(lamp->parentWidget(), &row);
  }
  // The buffer bar runs from 0 to 8192 and shows its own percentage; the transfer bar shows none,
  // and its percentage goes into lblPercent instead.
  const auto* txBuf = Named<TMyProgressBar>(row, "mpbKvxTxBuf");
  EXPECT_EQ(txBuf->toolTip(), "KVX TX Buffer");
  EXPECT_EQ(txBuf->Min(), 0);
  EXPECT_EQ(txBuf->Max(), 8192);
  EXPECT_TRUE(txBuf->ShowPercent());
  EXPECT_FALSE(Named<TMyProgressBar>(row, "mpbMain")->ShowPercent());
  EXPECT_TRUE(Named<QPushButton>(row, "mbtnBin")->isCheckable());
  for (const char* label : {"lblByteTxCount", "lblByteRxCount", "lblPercent"})
    EXPECT_EQ(Named<QLabel>(row, label)->parentWidget(), &row) << label;

  // What the row hands out is its own named control.
  EXPECT_EQ(row.BinButton(), Named<QPushButton>(row, "mbtnBin"));
  // The accessors must return the very controls found by name, so callers outside the row act on
  // what the row shows.
  EXPECT_EQ(row.FastPollLamp(), Named<TMyPanel>(row, "mpnlKvxFP"));
  EXPECT_EQ(row.TransferBar(), Named<TMyProgressBar>(row, "mpbMain"));
  EXPECT_EQ(row.PercentLabel(), Named<QLabel>(row, "lblPercent"));
  // Order matters here: QList equality compares element by element, so RequestLamps must list
  // these three lamps in this order, and DebugControls must be the B button followed by them.
  const QList<QWidget*> requests = {Named<TMyPanel>(row, "mpnlKvxReq"), Named<TMyPanel>(row, "mpnlPcReq"),
                                    Named<TMyPanel>(row, "mpnlPcWd")};
  EXPECT_EQ(row.RequestLamps(), requests);
  EXPECT_EQ(row.DebugControls(), QList<QWidget*>{row.BinButton()} + requests);
}

// Left to right on the upper line the lamps with B between the watchdog
// and the GPS lamps; on the lower line the counters, the buffer bar, the
// transfer bar and the percentage.
TEST(StatusRow, LaysItsControlsOutOnTwoLinesInOrder) {
  // The window is shown and its events run so the row's layout has given its controls real
  // geometry before positions are read.
  QWidget window;
  TStatusRow row(&window);
  row.resize(900, 60);
  window.resize(900, 60);
  window.show();
  QCoreApplication::processEvents();
  const char* upper[] = {"mpnlTraffic", "mpnlSend", "mpnlPL",  "mpnlSL",      "mpnlKvxFP", "mpnlKvxReq",
                         "mpnlPcReq",   "mpnlPcWd", "mbtnBin", "mpnlGps",     "mpnlGpsSpeed", "mpnlGpsDir"};
  const char* lower[] = {"lblByteTxCount", "mpbKvxTxBuf", "lblByteRxCount", "mpbMain", "lblPercent"};
  // Each line left to right without overlap; the lower line wholly below
  // the upper one.
  auto inOrder = [&row](const auto& names) {
    // right starts at -1 so the first control may sit at x 0.
    int right = -1;
    for (const char* name : names) {
      const QWidget* w = Named<QWidget>(row, name);
      // QRect::right() is x plus width minus one, so a control at x 0 that is 80 wide ends at 79,
      // and the next may start at 80 or later: adjoining is allowed, overlapping is not.
      EXPECT_GT(w->x(), right) << name;
      right = w->geometry().right();
    }
  };
  inOrder(upper);
  inOrder(lower);
  // upperBottom collects the lowest edge of the whole upper line, since its controls may differ in
  // height.
  int upperBottom = 0;
  for (const char* name : upper) {
    EXPECT_EQ(Named<QWidget>(row, name)->y(), Named<QWidget>(row, upper[0])->y()) << name;
    upperBottom = std::max(upperBottom, Named<QWidget>(row, name)->geometry().bottom());
  }
  // Every lower control must start below that lowest edge, so the two lines cannot interleave.
  for (const char* name : lower) EXPECT_GT(Named<QWidget>(row, name)->y(), upperBottom) << name;
  EXPECT_EQ(Named<QWidget>(row, "mpnlTraffic")->size(), QSize(80, 17));
  EXPECT_EQ(Named<QWidget>(row, "mpnlGps")->size(), QSize(120, 17));
  EXPECT_EQ(Named<QWidget>(row, "mpbKvxTxBuf")->size(), QSize(80, 17));
}

TEST(StatusRow, StatusViewLandsOnTheRowAndOnTheControlsElsewhere) {
  RowWithElsewhere c;
  // The transfer bar's maximum is set to 1000 so that the position 250 expected below lies within
  // its range.
  c.row->TransferBar()->SetMax(1000);
  TStatusModel model;
  // A fixed decimal point keeps the percentage text "25.00%" independent of the locale's
  // separator.
  model.decimalPoint = QStringLiteral(".");
  TStatusInput in;
  in.linkOpen = true;
  in.kvxStatus.Mode = smMirbakArq;
  in.kvxStatus.Status = stRequest;
  in.kvxStatus.Dir = sdISS;
  in.kvxStatus.bytS2 = 3;
  in.proStep = psConnect;
  in.intReqKvx = 2;
  in.intReqPc = 1;
  in.intWd = 4;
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
  // The row only copies the view onto controls, so the texts checked here follow from this input:
  // 10 of 110 bytes gives "TX: 10/110", and 250 of 1000 binary bytes gives 25.00%.
  const TStatusView view = model.ComputeStatus(in, scd, QDateTime::currentDateTime());
  c.row->Show(view);

  EXPECT_EQ(c.Lamp("mpnlTraffic")->Caption(), "REQEST");
  EXPECT_EQ(c.Lamp("mpnlTraffic")->Color(), GlowColorsOf(gsRed).Upper);
  EXPECT_EQ(c.Lamp("mpnlTraffic")->FontColor(), GlowColorsOf(gsRed).Font);
  EXPECT_EQ(c.Lamp("mpnlSend")->Caption(), "ISS");
  EXPECT_EQ(c.Lamp("mpnlPL")->Caption(), "3");
  EXPECT_EQ(c.Lamp("mpnlSL")->Color2(), GlowColorsOf(gsGreen).Lower);
  EXPECT_EQ(c.Lamp("mpnlKvxFP")->Color(), GlowColorsOf(gsGreen).Upper);
  EXPECT_EQ(c.Lamp("mpnlKvxFP")->Caption(), "FP");
  EXPECT_EQ(c.Lamp("mpnlKvxReq")->Caption(), "2");
  // These two captions are taken from the view rather than written out, so the test pins only that
  // the row copies them.
  EXPECT_EQ(c.Lamp("mpnlPcReq")->Caption(), view.pcReq.caption);
  EXPECT_EQ(c.Lamp("mpnlPcWd")->Caption(), view.pcWd.caption);
  EXPECT_EQ(c.Label("lblByteTxCount")->text(), "TX: 10/110");
  EXPECT_EQ(c.Bar("mpbKvxTxBuf")->Position(), 100);
  EXPECT_EQ(c.Label("lblByteRxCount")->text(), "RX: 5");
  EXPECT_EQ(c.Bar("mpbMain")->Position(), 250);
  EXPECT_EQ(c.Label("lblPercent")->text(), "TX: 250/1000 (25.00%)");
  // Elsewhere.
  EXPECT_EQ(c.chov->Color(), RgbHex(0xFF8080));
  EXPECT_EQ(c.myCall->text(), "AB1CD");
  EXPECT_TRUE(c.spd->MarkRetry());
  EXPECT_EQ(c.conStatus->text(), view.conStatus);
  EXPECT_EQ(c.perform->text(), view.performRx);
  EXPECT_EQ(c.cmdCount->text(), view.cmdCount);
  EXPECT_EQ(c.dataChnCount->text(), view.dataChnCount);
  EXPECT_FALSE(view.conStatus.isEmpty());

  // No transfer: the progress bar and the percentage keep what they show;
  // a good link state leaves the retry mark for the chart to clear.
  in.dataMode = dmNormal;
  in.kvxStatus.Status = stTraffic;
  c.row->Show(model.ComputeStatus(in, scd, QDateTime::currentDateTime()));
  EXPECT_EQ(c.Bar("mpbMain")->Position(), 250);
  EXPECT_EQ(c.Label("lblPercent")->text(), "TX: 250/1000 (25.00%)");
  EXPECT_TRUE(c.spd->MarkRetry());
  EXPECT_EQ(c.Lamp("mpnlTraffic")->Caption(), "TRAFFIC");
}

// A row given no controls elsewhere fills its own and skips the rest.
TEST(StatusRow, ControlsElsewhereLeftOutAreSkipped) {
  // No SetElsewhere call is made, yet the view carries an own call and a retry mark; the test
  // passes only if Show skips the missing targets instead of writing through them.
  QWidget window;
  TStatusRow row(&window);
  TStatusView view;
  view.traffic = {QStringLiteral("TRAFFIC"), gsGreen};
  view.byteRxCount = QStringLiteral("RX: 7");
  view.retryMarkOn = true;
  view.myCall = QStringLiteral("AB1CD");
  row.Show(view);
  EXPECT_EQ(Named<TMyPanel>(row, "mpnlTraffic")->Caption(), "TRAFFIC");
  EXPECT_EQ(Named<QLabel>(row, "lblByteRxCount")->text(), "RX: 7");
}

// Counts the paints of the widgets it watches.
class PaintCount : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only paint events are counted; QObject::eventFilter returns false, so every event still
    // reaches the watched widget.
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// A refresh that changes nothing repaints nothing (while a file moves the
// status is refreshed several times a second, mostly with the same own
// call and often the same counts); a counter that changes repaints.
TEST(StatusRow, UnchangedStatusRepaintsNothing) {
  // The window and the row are sized, and the own-call label is placed inside the window, so every
  // watched widget is visible and would be painted if it changed.
  RowWithElsewhere c;
  c.window.resize(900, 120);
  c.row->setGeometry(0, 0, 900, 60);
  c.myCall->setGeometry(0, 80, 90, 20);
  c.window.show();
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
  // The first Show and its events run before the filters go in, so the paints of the first display
  // are not counted.
  c.row->Show(model.ComputeStatus(in, scd, now));
  QCoreApplication::processEvents();
  // One counter watches both counter labels, so its total is the sum of their paints.
  PaintCount own, counters, row;
  c.myCall->installEventFilter(&own);
  c.Label("lblByteTxCount")->installEventFilter(&counters);
  c.Label("lblByteRxCount")->installEventFilter(&counters);
  c.row->installEventFilter(&row);
  // Same input and same time as the first display, so nothing shown should change.
  c.row->Show(model.ComputeStatus(in, scd, now));
  QCoreApplication::processEvents();
  EXPECT_EQ(own.paints, 0);
  EXPECT_EQ(counters.paints, 0);
  EXPECT_EQ(row.paints, 0);
  // One more received byte changes only the RX text: the counter labels must paint, while the
  // own-call label must not.
  in.rxIst = 6;
  c.row->Show(model.ComputeStatus(in, scd, now));
  QCoreApplication::processEvents();
  EXPECT_EQ(c.Label("lblByteRxCount")->text(), "RX: 6");
  EXPECT_GE(counters.paints, 1);
  EXPECT_EQ(own.paints, 0);
}

TEST(StatusRow, GpsLampsAndModemLevels) {
  QWidget window;
  TStatusRow row(&window);
  // The GPS lamp first gets a stale caption and green, so ShowGps with a default look must
  // overwrite both.
  ShowLamp(Named<TMyPanel>(row, "mpnlGps"), QStringLiteral("stale"), gsGreen);
  row.ShowGps(GpsStatusLook());
  EXPECT_EQ(Named<TMyPanel>(row, "mpnlGps")->Caption(), "No GPS available...");
  EXPECT_EQ(Named<TMyPanel>(row, "mpnlGps")->Color(), GlowColorsOf(gsWhiteOff).Upper);
  EXPECT_EQ(Named<TMyPanel>(row, "mpnlGpsSpeed")->Caption(), "Speed");
  EXPECT_EQ(Named<TMyPanel>(row, "mpnlGpsDir")->Caption(), "Dir");
  EXPECT_EQ(Named<TMyPanel>(row, "mpnlGpsDir")->FontColor(), GlowColorsOf(gsWhiteOff).Font);

  // Send and SL are hidden first, so the checks prove that ShowModemLevels shows them again,
  // besides setting the PL hint.
  Named<TMyPanel>(row, "mpnlSend")->hide();
  Named<TMyPanel>(row, "mpnlSL")->hide();
  row.ShowModemLevels(QStringLiteral("Speed step"));
  EXPECT_EQ(Named<TMyPanel>(row, "mpnlPL")->toolTip(), "Speed step");
  EXPECT_FALSE(Named<TMyPanel>(row, "mpnlSend")->isHidden());
  EXPECT_FALSE(Named<TMyPanel>(row, "mpnlSL")->isHidden());
}

}  // namespace
