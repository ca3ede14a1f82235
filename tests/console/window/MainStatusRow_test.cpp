// The status row and the modem strip hold still: as the byte counters
// grow to the largest counts, the controls after them stay where they are
// and the counters show their whole text; on the modem strip no bevel is
// drawn over the model, the own call or the clock.
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "console/core/StatusModel.h"
#include "console/views/StatusRow.h"
#include "support/AppFixture.h"
#include "support/MainWindowControls.h"
#include "support/CoreProbe.h"

using app::RunLook, app::StatusInputOf, app::TRunLookInput, app::TStatusInput, app::TStatusModel;

namespace {

class MainStatusRow : public FormsFixture {
 protected:
  void SetUp() override {
    FormsFixture::SetUp();
    CreateForms();
    frmMain->show();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      frmMain->layout()->activate();
    }
  }
  // Where the text of `label` is drawn, in the coordinates of its parent.
  static QRect TextRect(const QLabel* label) {
    const QRect inLabel = QStyle::alignedRect(
        label->layoutDirection(), label->alignment(),
        QSize(label->fontMetrics().horizontalAdvance(label->text()), label->fontMetrics().height()),
        label->contentsRect());
    return inLabel.translated(label->pos());
  }
  static QRect Geometry(const char* name) { return MainControl<QWidget>(name)->geometry(); }
  // The status group as the status model computes it from the core's
  // figures with these byte counts, put onto the window's controls.  (The
  // largest counts are out of reach of any real connection.)
  static void ShowCounts(qint32 txIst, qint32 txMax, qint32 rxIst) {
    TStatusInput in = StatusInputOf(Inside(Core()).hm, Inside(Core()).con, false);
    in.txIst = txIst;
    in.txMax = txMax;
    in.rxIst = rxIst;
    TSpeedCalcData scdRx = Inside(Core()).con.ConData().scdRx;
    MainControl<TStatusRow>("mpnlKvxStatus")
        ->Show(TStatusModel().ComputeStatus(in, scdRx, Inside(Core()).peerClock.Now()));
  }
};

TEST_F(MainStatusRow, ControlsAfterTheCountersStayAsTheCountsGrow) {
  const struct {
    qint32 txIst, txMax, rxIst;
  } counts[] = {{0, 0, 0},          {9, 12, 7},          {255, 4080, 1023},         {123456, 2000000, 300000},
                {99999999, 99999999, 88888888}, {2147483647, 2147483647, 2147483647}};
  for (const QSize size : {QSize(640, 480), QSize(1280, 800)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    frmMain->resize(size);
    Settle();
    QList<QRect> first;
    for (const auto& c : counts) {
      SCOPED_TRACE(c.txMax);
      ShowCounts(c.txIst, c.txMax, c.rxIst);
      Settle();
      const QList<QRect> now = {Geometry("lblByteTxCount"), Geometry("mpbKvxTxBuf"), Geometry("lblByteRxCount"),
                                Geometry("mpbMain"), Geometry("lblPercent")};
      if (first.isEmpty()) first = now;
      EXPECT_EQ(now, first) << "the counters pushed the row about";
      for (const char* counter : {"lblByteTxCount", "lblByteRxCount"}) {
        const QLabel* label = MainLabel(counter);
        EXPECT_TRUE(label->rect().contains(TextRect(label).translated(-label->pos())))
            << counter << " cut: " << label->text().toStdString();
      }
      EXPECT_TRUE(MainLabel("lblByteTxCount")->text().endsWith(QString::number(c.txMax)));
    }
  }
}

TEST_F(MainStatusRow, NoBevelIsDrawnOverTheModemStripsTexts) {
  TRunLookInput in;
  in.running = true;
  in.modelName = QStringLiteral("KVX-3000 PRO");
  in.myCall = QStringLiteral("DL1ABC");
  frmMain->ShowRunState(RunLook(in));
  Steps(Core()).timMainTimer();  // the clock
  for (const QSize size : {QSize(640, 480), QSize(800, 600), QSize(1280, 800)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    frmMain->resize(size);
    Settle();
    ASSERT_TRUE(MainPanel("mpnlKvxInfo")->isVisible());
    ASSERT_EQ(MainLabel("lblMyCall")->text(), QStringLiteral("DL1ABC"));
    const QRect strip = MainPanel("mpnlKvxInfo")->rect();
    for (const char* label : {"lblKvxTyp", "lblMyCall", "lblTimeLoc"}) {
      const QRect text = TextRect(MainLabel(label));
      EXPECT_FALSE(MainLabel(label)->text().isEmpty()) << label;
      EXPECT_TRUE(strip.contains(text)) << label;
      for (const char* bevel : {"bvlB1", "bvlB2"}) {
        const QRect line = MainControl<QFrame>(bevel)->geometry();
        EXPECT_FALSE(text.intersects(line))
            << bevel << " at " << line.x() << ".." << line.right() << " over the text of " << label << " at "
            << text.x() << ".." << text.right();
      }
    }
    // In order along the strip: model, bevel, own call, bevel, clock.
    EXPECT_LT(TextRect(MainLabel("lblKvxTyp")).right(), Geometry("bvlB1").left());
    EXPECT_LT(Geometry("bvlB1").right(), TextRect(MainLabel("lblMyCall")).left());
    EXPECT_LT(TextRect(MainLabel("lblMyCall")).right(), Geometry("bvlB2").left());
    EXPECT_LT(Geometry("bvlB2").right(), TextRect(MainLabel("lblTimeLoc")).left());
  }
}

}  // namespace
