// Where the main window shows a file transfer: the status strip, the speed
// panel and the speed chart, at every allowed window size, while a file is
// being sent and after it has gone.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QHelpEvent>
#include <QLocale>
#include <QTest>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolTip>
#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "console/window/MainTransfer.h"
#include "foundation/controls/MyProgressBar.h"
#include "foundation/controls/SpeedDisplay.h"
#include "platform/RichView.h"
#include "support/AppFixture.h"
#include "support/HostModeModemCore.h"
#include "support/MainWindowControls.h"
#include "support/QtPrinters.h"
#include "support/CoreProbe.h"
#include "support/HmProbe.h"

namespace {

class MainTransferView : public FormsFixture {
 protected:
  void SetUp() override {
    FormsFixture::SetUp();
    CreateForms();
    frmMain->show();
    // Host mode runs: its poll loop without a pacer, so that the test
    // hands the modem's answers in itself.
    // A fresh connection record (received data is normal data), the next
    // frame the first after a start.
    Drive(Core()).con.ResetConData();
    Drive(Core()).hm.ResetForHostmodeStart();
    Drive(Core()).hm.StartPollLoop(false);
    MainControl<QLineEdit>("aedtHisCall")->setText(QStringLiteral("DL1ABC"));
    Q_EMIT MainButton("mbtnCall")->OnClick();
    Drive(Core()).hm.SendHmFrame(4, true, "G");
    Drive(Core()).hm.DoModemRx(HostModeModemCore::EncodeAnswer(4, 3, "*** CONNECTED to DL1ABC "));
    path_ = Inside(Core()).strAppDir + QStringLiteral("fifty.bin");
    QFile f(path_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(50000, 'x'));
  }
  // SEND FILE; the data items it queued, joined.
  QByteArray SendFile() {
    Drive(Core()).hm.ClearTxData();
    const QString path = path_;
    frmMain->SetOpenFileDialog([path] { return path; });
    Q_EMIT MainButton("mbtnSendFile")->OnClick();
    QByteArray out;
    for (const THmDataItem& item : Inside(Inside(Core()).hm).queues.strlTxData)
      if (item.chn == 4) out += item.data;
    return out;
  }
  // The modem's echo of transmitted data.
  static void Echo(const QByteArray& data) { Drive(Core()).peerSession.Receiver().OnDataEcho(data); }
  // Pending layout requests carried out, as the event loop would.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      frmMain->layout()->activate();
    }
  }
  // The visible children of `parent` lie inside it and none over another.
  static void ExpectApart(QWidget* parent) {
    QList<QWidget*> shown;
    for (QWidget* w : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (w->isVisible()) shown << w;
    for (int i = 0; i < shown.size(); ++i) {
      const QRect a = shown[i]->geometry();
      EXPECT_TRUE(parent->rect().contains(a)) << shown[i]->metaObject()->className();
      for (int j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(a.intersects(shown[j]->geometry()))
            << shown[i]->metaObject()->className() << " " << shown[i]->toolTip().toStdString() << " / "
            << shown[j]->metaObject()->className() << " " << shown[j]->toolTip().toStdString();
    }
  }
  // Whole, unclipped and not covered.
  static void ExpectWhollyVisible(QWidget* w, const char* what) {
    EXPECT_TRUE(w->isVisible()) << what;
    EXPECT_FALSE(w->visibleRegion().isEmpty()) << what;
    EXPECT_EQ(w->visibleRegion(), QRegion(w->rect())) << what;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      EXPECT_GE(label->width(), label->sizeHint().width()) << what << ": " << label->text().toStdString();
    }
  }
  // Where everything above and beside the transfer display stands.
  static QList<QRect> Frame() {
    return {MainPanel("mpnlCommandBar")->geometry(),
            MainPanel("mpnlKvxStatus")->geometry(),
            MainControl<QTabWidget>("apctrlMain")->geometry(),
            QRect(MainControl<QSplitter>("asplQso")->mapTo(frmMain, QPoint(0, 0)),
                  MainControl<QSplitter>("asplQso")->size()),
            QRect(MainRichView("rvKvx")->mapTo(frmMain, QPoint(0, 0)), MainRichView("rvKvx")->size()),
            QRect(MainRichView("rvDuplex")->mapTo(frmMain, QPoint(0, 0)), MainRichView("rvDuplex")->size()),
            MainPanel("mpnlMainBottomEvents")->geometry()};
  }

  // The event list: its newest line shown whole, at least four whole
  // lines in sight, and every line readable: wholly drawn, or its whole
  // text at hand as the hint of its row.
  static void ExpectEventListFollows(const char* when) {
    SCOPED_TRACE(when);
    QListWidget* lbx = MainControl<QListWidget>("lbxEvents");
    ASSERT_GT(lbx->count(), 0);
    const QRect view = lbx->viewport()->rect();
    const QRect newest = lbx->visualItemRect(lbx->item(lbx->count() - 1));
    EXPECT_TRUE(view.contains(newest)) << "newest line at " << newest.y() << ".." << newest.bottom()
                                       << ", list shows 0.." << view.bottom();
    int whole = 0;
    for (int row = 0; row < lbx->count(); ++row)
      if (view.contains(lbx->visualItemRect(lbx->item(row)))) ++whole;
    EXPECT_GE(whole, 4) << "whole lines in sight";
    EXPECT_FALSE(lbx->horizontalScrollBar()->isVisible()) << "a sideways scroll bar takes a line's room";
    // The newest line, hovered: the hint shows all of it.
    const QString text = lbx->item(lbx->count() - 1)->text().mid(1);
    QHelpEvent hover(QEvent::ToolTip, newest.center(), lbx->viewport()->mapToGlobal(newest.center()));
    QApplication::sendEvent(lbx->viewport(), &hover);
    const QFontMetrics fm(lbx->font());
    if (fm.horizontalAdvance(text) + 20 > newest.width()) {
      EXPECT_EQ(QToolTip::text().toStdString(), text.toStdString()) << "a cut line without its whole text at hand";
    }
    QToolTip::hideText();
  }

  QString path_;
};

// At every allowed size, while a file moves: the times, the speeds and the
// chart are on screen, whole and uncovered; the status strip's lamps,
// counters, bars and the percentage lie side by side; and the bars and the
// QSO views stand where they stood before the transfer and after it.
TEST_F(MainTransferView, TransferDisplayHasItsOwnPlaceAtEveryAllowedSize) {
  const QSize sizes[] = {{640, 480}, {700, 480}, {800, 600}, {1024, 768}, {1600, 900}};
  for (const bool debugging : {false, true}) {
    // Debugging shows the request and watchdog lamps and the B switch too.
    frmMain->SetDebugControlsVisible(debugging);
    for (const QSize& size : sizes) {
      SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                   (debugging ? " debugging" : ""));
      frmMain->resize(size);
      Settle();
      ASSERT_EQ(frmMain->size(), size);
      const QList<QRect> before = Frame();

      const QByteArray data = SendFile();
      const qsizetype headerEnd = data.indexOf('\r') + 1;
      ASSERT_GT(headerEnd, 0);
      Echo(data.left(headerEnd + 28305));
      Settle();
      ASSERT_TRUE(Inside(Core()).ft.TxRunning());
      EXPECT_EQ(MainLabel("lblPercent")->text(), QStringLiteral("TX: 28305/50000 (56.61%)"));

      const std::pair<QWidget*, const char*> parts[] = {
          {MainPanel("pnlSpeed"), "speed panel"},        {MainControl<TSpeedDisplay>("spdTransfer"), "speed chart"},
          {MainLabel("lblTimeElap"), "elapsed time"},    {MainLabel("lblTimeRemain"), "remaining time"},
          {MainLabel("lblTimeTrans"), "transfer time"},  {MainLabel("lblSpeedA"), "speed"},
          {MainLabel("lblSpeedAMax"), "top speed"},      {MainLabel("lblSpeedD"), "mean speed"},
          {MainLabel("lblPercent"), "percentage"},       {MainControl<TMyProgressBar>("mpbMain"), "progress bar"},
          {MainPanel("mpnlGps"), "GPS lamp"},            {MainPanel("mpnlGpsSpeed"), "GPS speed lamp"},
          {MainPanel("mpnlGpsDir"), "GPS direction lamp"}};
      for (const auto& [w, what] : parts) ExpectWhollyVisible(w, what);
      ExpectApart(MainPanel("mpnlKvxStatus"));
      ExpectApart(MainPanel("mpnlMainBottomEvents"));
      ExpectApart(MainPanel("MyPanel5"));
      ExpectApart(MainPanel("pnlSpeed"));
      EXPECT_GE(MainControl<QListWidget>("lbxEvents")->width(), size.width() / 3);  // the event list keeps room to read
      EXPECT_EQ(Frame(), before) << "the transfer start moved the bars or the views";
      const QString shots = qEnvironmentVariable("BREN_SHOT_DIR");
      if (!shots.isEmpty())
        frmMain->grab().save(shots + QStringLiteral("/transfer-") + QString::number(size.width()) + QLatin1Char('x') +
                             QString::number(size.height()) + (debugging ? QStringLiteral("-debug") : QString()) +
                             QStringLiteral(".png"));

      Echo(data.mid(headerEnd + 28305));
      Settle();
      ASSERT_FALSE(Inside(Core()).ft.TxRunning());
      EXPECT_FALSE(MainPanel("pnlSpeed")->isVisible());
      EXPECT_FALSE(MainControl<TSpeedDisplay>("spdTransfer")->isVisible());
      EXPECT_EQ(Frame(), before) << "the transfer end moved the bars or the views";
    }
  }
}

// The event list keeps its newest line in sight while the speed panel
// stands beside it and after it has gone, at the first-start size and at a
// large one, with long lines.
TEST_F(MainTransferView, EventListFollowsItsNewestLineDuringAndAfterATransfer) {
  for (const QSize size : {QSize(640, 480), QSize(1280, 800)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    frmMain->resize(size);
    Settle();
    ASSERT_EQ(frmMain->size(), size);
    for (int i = 0; i < 10; ++i) Core().AddLogInfo(QStringLiteral("before the transfer %1").arg(i));
    Settle();
    ExpectEventListFollows("before the transfer");

    const QByteArray data = SendFile();
    const qsizetype headerEnd = data.indexOf('\r') + 1;
    ASSERT_GT(headerEnd, 0);
    Echo(data.left(headerEnd + 20000));
    Settle();
    ASSERT_TRUE(MainPanel("pnlSpeed")->isVisible());
    ExpectEventListFollows("the transfer started");
    for (int i = 0; i < 6; ++i)
      Core().AddLogInfo(QStringLiteral("during the transfer %1: a long line that tells the operator more than "
                                       "a narrow list can show in one row")
                            .arg(i));
    Settle();
    ExpectEventListFollows("lines during the transfer");

    Echo(data.mid(headerEnd + 20000));
    Settle();
    ASSERT_FALSE(Inside(Core()).ft.TxRunning());
    QListWidget* lbx = MainControl<QListWidget>("lbxEvents");
    EXPECT_TRUE(lbx->item(lbx->count() - 1)->text().contains(QStringLiteral("BIN TX complete... ")))
        << lbx->item(lbx->count() - 1)->text().toStdString();
    ExpectEventListFollows("the transfer complete");
    for (int i = 0; i < 6; ++i) Core().AddLogInfo(QStringLiteral("after the transfer %1").arg(i));
    Settle();
    ExpectEventListFollows("lines after the transfer");
    EXPECT_TRUE(lbx->item(lbx->count() - 1)->text().endsWith(QStringLiteral("after the transfer 5")));
  }
}

// The transfer bar and the percentage hold still while the figures grow,
// at the first-start size and in a large window: the bar's right end does
// not move as the counts gain digits, the percentage shows its whole text
// up to the complete transfer's, and the bar keeps the room an ordinary
// file's figures leave it.  Before the first transfer the percentage takes
// no more room than its text; after a transfer it keeps its place.
TEST_F(MainTransferView, TransferBarAndPercentageHoldStillAsTheFiguresGrow) {
  QLabel* percent = MainLabel("lblPercent");
  TMyProgressBar* bar = MainControl<TMyProgressBar>("mpbMain");
  auto textFits = [percent] {
    const QFontMetrics fm = percent->fontMetrics();
    return fm.horizontalAdvance(percent->text()) <= percent->contentsRect().width();
  };
  // No wider than the label itself asks for its text.
  auto noRoomBeyondText = [percent] { return percent->width() <= percent->sizeHint().width(); };
  const QString decimal = QLocale::system().decimalPoint();
  // The shortest the bar may be while this 50 kB file moves.
  const struct {
    QSize size;
    int shortestBar;
  } cases[] = {
      // Measured at 640 x 480 on the layout whose percentage grew with its
      // text: 146 px at "TX: 5/50000", 111 px from "TX: 28305/50000" on
      // (five-digit counts, the most of this send) and 104 px at
      // "TX: 50000/50000 (100.00%)".  The bar held still now is no shorter
      // than it was for the most of the send.
      {QSize(640, 480), 111},
      // Room enough for the bar's full length.
      {QSize(1280, 800), 160},
  };
  for (const auto& [size, shortestBar] : cases) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    frmMain->resize(size);
    Settle();
    ASSERT_EQ(frmMain->size(), size);
    if (size == cases[0].size) {
      EXPECT_TRUE(noRoomBeyondText()) << "before the first transfer: " << percent->width();
    }
    const QByteArray data = SendFile();
    const qsizetype headerEnd = data.indexOf('\r') + 1;
    ASSERT_GT(headerEnd, 0);
    QRect barAtFirst;
    QRect percentAtFirst;
    qsizetype echoed = 0;
    for (const int sent : {5, 50, 500, 28305, 49995}) {
      SCOPED_TRACE(sent);
      Echo(data.mid(echoed, headerEnd + sent - echoed));
      echoed = headerEnd + sent;
      const QString shown = QStringLiteral("TX: %1/50000 (").arg(sent);
      ASSERT_TRUE(QTest::qWaitFor([&] { return percent->text().startsWith(shown); }, 2000))
          << percent->text().toStdString();
      Settle();
      if (barAtFirst.isNull()) {
        barAtFirst = bar->geometry();
        percentAtFirst = percent->geometry();
        EXPECT_GE(barAtFirst.width(), shortestBar);
      }
      EXPECT_EQ(bar->geometry(), barAtFirst) << "the bar's right end moved";
      EXPECT_EQ(percent->geometry(), percentAtFirst);
      EXPECT_TRUE(textFits()) << percent->text().toStdString();
    }
    // The widest texts of this transfer, complete and just short of it.
    for (const QString& text : {QStringLiteral("TX: 50000/50000 (100") + decimal + QStringLiteral("00%)"),
                                QStringLiteral("TX: 49999/50000 (99") + decimal + QStringLiteral("99%)")}) {
      percent->setText(text);
      Settle();
      EXPECT_EQ(bar->geometry(), barAtFirst) << text.toStdString();
      EXPECT_EQ(percent->geometry(), percentAtFirst) << text.toStdString();
      EXPECT_TRUE(textFits()) << text.toStdString();
    }
    ExpectApart(MainPanel("mpnlKvxStatus"));
    Echo(data.mid(echoed));
    Settle();
    ASSERT_FALSE(Inside(Core()).ft.TxRunning());
    EXPECT_TRUE(percent->text().startsWith(QStringLiteral("TX: 50000/50000 ("))) << percent->text().toStdString();
    EXPECT_TRUE(textFits()) << percent->text().toStdString();
    EXPECT_EQ(bar->geometry(), barAtFirst) << "after the transfer";
    EXPECT_EQ(percent->geometry(), percentAtFirst) << "after the transfer";
  }
}

// However a send ends (its last byte echoed, host mode left under it, the
// far end's disconnect report), the transfer bar's right end and the
// percentage stay where they stood while the file moved: the label keeps
// the room of the transfer's widest text, so the bar does not jump when
// the shorter last text stays or the speed panel goes.
enum class TEnding { Complete, HostModeLeft, DisconnectReport };
struct TransferEnd {
  const char* name;
  TEnding ending;
  const char* result;
};
void PrintTo(const TransferEnd& e, std::ostream* os) { *os << e.name; }

class MainTransferEnd : public MainTransferView, public ::testing::WithParamInterface<TransferEnd> {
 protected:
  static void End(TEnding ending, const QByteArray& rest) {
    switch (ending) {
      case TEnding::Complete: Echo(rest); break;
      case TEnding::HostModeLeft: Drive(Core()).session.DeinitialKvxTerminal(); break;
      case TEnding::DisconnectReport:
        Drive(Core()).hm.SendHmFrame(4, true, "G");
        Drive(Core()).hm.DoModemRx(HostModeModemCore::EncodeAnswer(4, 3, "*** DISCONNECTED from DL1ABC "));
        break;
    }
  }
};

TEST_P(MainTransferEnd, TransferBarStaysWhereItWasWhenTheTransferEnds) {
  QLabel* percent = MainLabel("lblPercent");
  TMyProgressBar* bar = MainControl<TMyProgressBar>("mpbMain");
  frmMain->resize(640, 480);
  Settle();
  ASSERT_EQ(frmMain->size(), QSize(640, 480));
  const QByteArray data = SendFile();
  const qsizetype headerEnd = data.indexOf('\r') + 1;
  ASSERT_GT(headerEnd, 0);
  // Short counts: the text while the file moves is narrower than the
  // transfer's widest, as a cut file's last text is.
  Echo(data.left(headerEnd + 5));
  Settle();
  ASSERT_TRUE(Inside(Core()).ft.TxRunning());
  ASSERT_EQ(percent->text(),
            QStringLiteral("TX: 5/50000 (0") + QLocale::system().decimalPoint() + QStringLiteral("01%)"));
  const QRect barDuring = bar->geometry();
  const QRect percentDuring = percent->geometry();

  End(GetParam().ending, data.mid(headerEnd + 5));
  Settle();
  // The label's size taken afresh, as a later change of its font or style
  // makes it: where the bar stands must not hang on a size the label
  // remembers from the transfer.
  QEvent fontChange(QEvent::FontChange);
  QApplication::sendEvent(percent, &fontChange);
  Settle();
  ASSERT_FALSE(Inside(Core()).ft.TxRunning());
  ASSERT_FALSE(MainPanel("pnlSpeed")->isVisible());
  const QListWidget* lbx = MainControl<QListWidget>("lbxEvents");
  bool reported = false;
  for (int row = 0; row < lbx->count(); ++row)
    reported = reported || lbx->item(row)->text().contains(QLatin1String(GetParam().result));
  EXPECT_TRUE(reported) << GetParam().result;
  EXPECT_EQ(bar->geometry(), barDuring) << "the bar's right end moved at the transfer's end";
  EXPECT_EQ(percent->geometry(), percentDuring);
  EXPECT_GE(percent->contentsRect().width(), percent->fontMetrics().horizontalAdvance(percent->text()))
      << percent->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Endings, MainTransferEnd,
    ::testing::Values(TransferEnd{"Complete", TEnding::Complete, "BIN TX complete... "},
                      TransferEnd{"HostModeLeft", TEnding::HostModeLeft, "BIN-TX unexpected interruption... "},
                      TransferEnd{"DisconnectReport", TEnding::DisconnectReport, "BIN-TX unexpected interruption... "}),
    [](const ::testing::TestParamInfo<TransferEnd>& info) { return std::string(info.param.name); });

// The transfer speed through the main window's speed panel, on a virtual
// clock.
struct SpeedCounts : peer::ISpeedSource, peer::IPeerClock {
  QDateTime now{QDate(2026, 5, 1), QTime(10, 0, 0)};
  peer::TTransferCounts counts{true, 0, 150000};
  peer::TTransferCounts TransferCounts() const override { return counts; }
  int StatusRate() const override { return 1187; }
  QDateTime Now() const override { return now; }
};

// The window's speed panel, its status redraws counted.
struct CountedPanel : peer::ISpeedPanel {
  TMainTransferDisplayView& window;
  int statusChanges = 0;
  explicit CountedPanel(TMainTransferDisplayView& w) : window(w) {}
  void ShowElapsed(const QString& hms) override { window.ShowElapsed(hms); }
  void ShowRemaining(const QString& r, const QString& t) override { window.ShowRemaining(r, t); }
  void ChartMarker(int l, int a, int d, int p) override { window.ChartMarker(l, a, d, p); }
  void ShowSpeeds(const QString& a, const QString& m, const QString& d) override { window.ShowSpeeds(a, m, d); }
  void StatusChanged() override {
    ++statusChanges;
    window.StatusChanged();
  }
};

class MainSpeedPanel : public FormsFixture {};

TEST_F(MainSpeedPanel, ShowsTheTransferSpeed) {
  CreateForms();
  TSpeedDisplay* chart = MainControl<TSpeedDisplay>("spdTransfer");
  chart->SetShowMarkRetry(true);
  chart->InitialDisplay();
  TMainTransferDisplayView window(*frmMain);
  CountedPanel panel(window);
  VirtualTimers timers;
  TWindowTimer timer(timers.Source(), 1000);
  SpeedCounts src;
  peer::TTransferSpeed speed(src, panel, timer, src);

  speed.Start();
  EXPECT_TRUE(timer.isActive());
  chart->SetMarkRetry(true);
  const QDateTime start = src.now;
  for (int s = 1; s <= 10; ++s) {
    src.now = start.addSecs(s);
    if (s % 2 == 0) src.counts.done += 1500;
    speed.timSpeedTimer();
  }
  EXPECT_EQ(MainLabel("lblTimeElap")->text(), "00:00:10");
  EXPECT_EQ(MainLabel("lblSpeedA")->text(), "1579 b/s");
  EXPECT_EQ(MainLabel("lblSpeedAMax")->text(), "1579 b/s");
  EXPECT_EQ(MainLabel("lblSpeedD")->text(), "1579 b/s");
  EXPECT_NE(MainLabel("lblTimeRemain")->text(), "00:00:00");
  EXPECT_FALSE(MainLabel("lblTimeTrans")->text().isEmpty());
  EXPECT_EQ(chart->SpeedLevel(), 1187);
  EXPECT_FALSE(chart->MarkRetry());  // a marker clears the retry mark
  EXPECT_EQ(panel.statusChanges, 5);
  speed.Stop();
  EXPECT_FALSE(timer.isActive());
}

}  // namespace
