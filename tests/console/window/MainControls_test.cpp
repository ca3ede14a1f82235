#include <optional>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "support/AppFixture.h"
#include "support/MainWindowControls.h"
#include "support/CoreProbe.h"
#include "support/HmProbe.h"

namespace {

class MainControls : public FormsFixture {};

TEST_F(MainControls, CommandBarButtonsAreOwnButtonsWithTheirLooks) {
  CreateForms();
  struct Case {
    TMyButton* button;
    const char* caption;
    bool checker;
  };
  const Case cases[] = {{MainButton("mbtnCall"), "CONNECT STATION", false},
                        {MainButton("mbtnDisc"), "DISCONNECT", false},
                        {MainButton("mbtnConKvx"), "RUN", true},
                        {MainButton("mbtnSetup"), "SETUP", false},
                        {MainButton("mbtnDuplex"), "DUPLEX", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(c.button->Caption(), QString::fromLatin1(c.caption));
    EXPECT_EQ(c.button->Checker(), c.checker);
    EXPECT_TRUE(c.button->PaintDown());
    EXPECT_EQ(c.button->ColorDown(), clLime);
    EXPECT_EQ(c.button->ColorBorder(), clBlack);
    EXPECT_EQ(c.button->parentWidget(), MainPanel("mpnlCommandBar"));
  }
  for (TMyButton* b : {MainButton("mbtnMinimize"), MainButton("mbtnFullScreen"), MainButton("mbtnClose")}) {
    EXPECT_FALSE(b->CaptionBitmap().isNull());
    EXPECT_EQ(b->parentWidget(), MainPanel("mpnlTitle"));
  }
  EXPECT_TRUE(MainPanel("mpnlTitle")->Move());
  EXPECT_FALSE(MainPanel("mpnlCommandBar")->Move());  // a click there refreshes the status only
  EXPECT_EQ(MainPanel("pnlSpeed")->parentWidget(), MainPanel("MyPanel5"));
  EXPECT_EQ(MainPanel("pnlSpeed")->pos(), QPoint(0, 0));
  EXPECT_FALSE(MainPanel("pnlSpeed")->isVisibleTo(frmMain));
  EXPECT_EQ(MainPanel("mpnlKvxInfo")->parentWidget(), MainPanel("mpnlKvxInfoBack"));
}

TEST_F(MainControls, CommandBarControlsStandSideBySideInTheFirstWindow) {
  CreateForms();  // the size the settings give a first start
  frmMain->show();
  // Stopped, and idle with the link open: the call controls show only then.
  peer::TCallControls idleOpen;
  idleOpen.hisCallPanelVisible = idleOpen.hisCallEditVisible = idleOpen.callVisible = true;
  idleOpen.mirbakConVisible = true;
  for (const auto& controls : {std::optional<peer::TCallControls>{}, std::optional{idleOpen}}) {
    if (controls) frmMain->ShowCallControls(*controls);
    frmMain->layout()->activate();
    MainPanel("mpnlCommandBar")->layout()->activate();
    QList<QWidget*> row;
    for (QWidget* w :
         {static_cast<QWidget*>(MainButton("mbtnCall")), static_cast<QWidget*>(MainButton("mbtnDisc")),
          static_cast<QWidget*>(MainButton("mbtnConKvx")), static_cast<QWidget*>(MainButton("mbtnSetup")),
          static_cast<QWidget*>(MainPanel("mpnlHisCall")), static_cast<QWidget*>(MainPanel("mpnlKvxInfoBack")),
          static_cast<QWidget*>(MainPanel("mpnlTrxInfoBack"))})
      if (w->isVisibleTo(frmMain)) row << w;
    if (controls) {
      EXPECT_TRUE(row.contains(MainButton("mbtnCall")));
      EXPECT_TRUE(row.contains(MainPanel("mpnlHisCall")));
      EXPECT_EQ(MainControl<QLineEdit>("aedtHisCall")->parentWidget(), MainPanel("mpnlHisCall"));
    }
    for (int i = 0; i < row.size(); ++i) {
      SCOPED_TRACE(row[i]->objectName().toStdString() + " #" + std::to_string(i));
      EXPECT_TRUE(MainPanel("mpnlCommandBar")->rect().contains(row[i]->geometry()));
      // In reading order: beside the one before, or on a row below it.
      if (i > 0) {
        const QRect before = row[i - 1]->geometry();
        const QRect here = row[i]->geometry();
        if (here.top() <= before.bottom()) EXPECT_LT(before.right(), here.left());
        else EXPECT_GT(here.top(), before.bottom());
      }
    }
  }
}

// Every allowed window size, from the minimum 640 x 480 up: the command
// bar's controls stay whole inside the bar and none lies over another, in
// both run states and with DISCONNECT showing beside CONNECT STATION.
TEST_F(MainControls, CommandBarControlsNeverOverlapAtAnyAllowedSize) {
  CreateForms();
  frmMain->show();
  const QSize sizes[] = {{640, 480}, {700, 480}, {800, 600}, {900, 600}, {1024, 768}, {1600, 900}};
  for (const QSize& size : sizes) {
    for (const bool running : {false, true}) {
      SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                   (running ? " running" : " stopped"));
      Core().SetRunState(running);
      // Everything the bar can hold at once: the call controls of an open
      // link, DISCONNECT and SEND FILE besides.
      peer::TCallControls all;
      all.hisCallPanelVisible = all.hisCallEditVisible = all.callVisible = true;
      all.mirbakConVisible = all.discVisible = all.sendFileVisible = true;
      frmMain->ShowCallControls(all);
      frmMain->resize(size);
      frmMain->layout()->activate();
      ASSERT_EQ(frmMain->size(), size);
      QList<QWidget*> shown;
      for (QWidget* w : MainPanel("mpnlCommandBar")->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible() && w->width() > 0) shown << w;
      ASSERT_GE(shown.size(), 7);  // the buttons, the call panel and the strips
      for (int i = 0; i < shown.size(); ++i) {
        const QRect a = shown[i]->geometry();
        EXPECT_TRUE(MainPanel("mpnlCommandBar")->rect().contains(a)) << shown[i]->objectName().toStdString();
        for (int j = i + 1; j < shown.size(); ++j)
          EXPECT_FALSE(a.intersects(shown[j]->geometry()))
              << shown[i]->objectName().toStdString() << " / " << shown[j]->objectName().toStdString();
      }
      const QRect bar = MainPanel("mpnlCommandBar")->geometry();
      EXPECT_TRUE(frmMain->rect().contains(bar));
      EXPECT_FALSE(bar.intersects(MainPanel("mpnlTitle")->geometry()));
      EXPECT_FALSE(bar.intersects(MainControl<QTabWidget>("apctrlMain")->geometry()));
    }
  }
  // At the minimum size the bar takes two rows; a wide window keeps one.
  frmMain->resize(640, 480);
  frmMain->layout()->activate();
  EXPECT_GT(MainPanel("mpnlKvxInfoBack")->y(), MainButton("mbtnCall")->geometry().bottom());
  frmMain->resize(1600, 900);
  frmMain->layout()->activate();
  EXPECT_EQ(MainPanel("mpnlKvxInfoBack")->y(), MainButton("mbtnCall")->y());
}

// The modem strip fills its back panel whenever the bar gives that a new
// size (one row or two), its clock keeps 8 pixels from the right end and
// stands in the middle of the strip's height, clear of its top and bottom.
TEST_F(MainControls, ModemStripFollowsItsParentWithTheClockOffTheEdges) {
  CreateForms();
  frmMain->show();
  Core().SetRunState(true);  // shows the strip and sets the clock
  for (const int width : {1600, 640, 1024, 700}) {
    SCOPED_TRACE(width);
    frmMain->resize(width, 600);
    frmMain->layout()->activate();
    Steps(Core()).timMainTimer();
    const TMyPanel* strip = MainPanel("mpnlKvxInfo");
    EXPECT_EQ(strip->geometry(), MainPanel("mpnlKvxInfoBack")->rect());
    const QRect clock = MainLabel("lblTimeLoc")->geometry();
    EXPECT_EQ(clock.right() + 1, strip->width() - 8);
    // The clock's ink, read from the grabbed strip: no fill, no frame.
    const QImage img = MainPanel("mpnlKvxInfoBack")->grab().toImage();
    const TColor fills[] = {PixelColor(img, clock.left(), 3), PixelColor(img, clock.left(), strip->height() - 4)};
    int top = -1;
    int bottom = -1;
    for (int y = 2; y < strip->height() - 2; ++y)
      for (int x = clock.left(); x <= clock.right(); ++x) {
        const TColor c = PixelColor(img, x, y);
        if (c == fills[0] || c == fills[1]) continue;
        if (top < 0) top = y;
        bottom = y;
      }
    ASSERT_GE(top, 0) << "no clock ink";
    const int above = top;
    const int below = strip->height() - 1 - bottom;
    EXPECT_GE(above, 3);
    EXPECT_GE(below, 3);
    EXPECT_LE(std::abs(above - below), 3) << above << " above, " << below << " below";
  }
}

// The model label's hint is three lines, each starting with its heading
// (a CR after the line feed used to show as a leading blank).
TEST_F(MainControls, ModelHintLinesStartWithTheirHeadings) {
  CreateForms();
  Core().SetRunState(true);
  const QString hint = MainLabel("lblKvxTyp")->toolTip();
  EXPECT_FALSE(hint.contains(QLatin1Char('\r')));
  const QStringList lines = hint.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 3) << hint.toStdString();
  EXPECT_TRUE(lines[0].startsWith(QLatin1String("PORT: ")));
  EXPECT_TRUE(lines[1].startsWith(QLatin1String("BIOS: ")));
  EXPECT_TRUE(lines[2].startsWith(QLatin1String("FIRM: ")));
}

TEST_F(MainControls, RunShowsTheRunStateLitAndItsCaption) {
  CreateForms();
  frmMain->resize(900, 600);
  frmMain->show();
  TMyButton* run = MainButton("mbtnConKvx");
  auto face = [run] { return PixelColor(run->grab().toImage(), 6, 6); };
  EXPECT_EQ(face(), 0xE2E2E2u);
  Core().SetRunState(true);
  EXPECT_TRUE(run->Down());
  EXPECT_EQ(run->Caption(), QStringLiteral("STOP"));
  EXPECT_EQ(face(), clLime);
  Core().SetRunState(false);
  EXPECT_FALSE(run->Down());
  EXPECT_EQ(run->Caption(), QStringLiteral("RUN"));
  EXPECT_EQ(face(), 0xE2E2E2u);
}

// On virtual time: the refused start's retry waits run on the session's
// clock.
TEST_F(MainControls, ClickingRunWithoutALinkLeavesItUpAndUsable) {
  CreateFormsOnVirtualTime();
  frmMain->show();
  QTest::mouseClick(MainButton("mbtnConKvx"), Qt::LeftButton);
  EXPECT_FALSE(MainButton("mbtnConKvx")->Down());  // the run state decides, not the toggle
  EXPECT_TRUE(MainButton("mbtnConKvx")->isEnabled());
  EXPECT_TRUE(MainButton("mbtnSetup")->isEnabled());
  // The default own call is the modem's factory call: RUN refuses it.
  const QString log = ReadFile("log/Program.log");
  EXPECT_TRUE(log.contains("-  Error > Incorect mycall \"QOVKVX\", please check your setup!\r\n"))
      << log.toStdString();
}

TEST_F(MainControls, CloseButtonClosesTheWindow) {
  CreateForms();
  frmMain->show();
  QSignalSpy closed(frmMain, &TfrmMain::closed);
  QTest::mouseClick(MainButton("mbtnClose"), Qt::LeftButton);
  EXPECT_EQ(closed.count(), 1);
}

// Presses and moves as the window system sends them: to the control under
// the mouse.  Returns how far the window moved.
QPoint PressMoveRelease(QWidget* control, QPoint local, Qt::MouseButton button) {
  const QPoint start = control->window()->pos();
  const QPoint global = control->mapToGlobal(local);
  const QPoint by(25, 15);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
  QApplication::sendEvent(control, &press);
  QMouseEvent move(QEvent::MouseMove, local + by, global + by, Qt::NoButton, button, Qt::NoModifier);
  QApplication::sendEvent(control, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, local + by, global + by, button, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(control, &release);
  return control->window()->pos() - start;
}

TEST_F(MainControls, TitleBarAndTitleLabelDragTheWindowWithAnyButton) {
  CreateForms();
  frmMain->setGeometry(50, 60, 900, 600);
  frmMain->show();
  struct Case {
    QWidget* control;
    QPoint at;
  };
  for (const Case& c : {Case{MainPanel("mpnlTitle"), {300, 5}}, Case{MainLabel("htmLblPrgName"), {3, 3}}}) {
    SCOPED_TRACE(c.control->metaObject()->className());
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      SCOPED_TRACE(int(b));
      EXPECT_EQ(PressMoveRelease(c.control, c.at, b), QPoint(25, 15));
    }
  }
  // A button on the bars clicks; it does not drag.  (DISCONNECT: SETUP would
  // open its modal window.)
  EXPECT_EQ(PressMoveRelease(MainButton("mbtnDisc"), {5, 5}, Qt::LeftButton), QPoint(0, 0));
  EXPECT_EQ(PressMoveRelease(MainButton("mbtnDisc"), {5, 5}, Qt::RightButton), QPoint(0, 0));
}

// In full screen the title picture holds the window with every button; the
// title label still moves it.
TEST_F(MainControls, InFullScreenOnlyTheTitleLabelMovesTheWindow) {
  CreateForms();
  frmMain->setGeometry(50, 60, 900, 600);
  frmMain->show();
  frmMain->mbtnFullScreenClick();
  ASSERT_TRUE(frmMain->FullScreen());
  for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
    SCOPED_TRACE(int(b));
    EXPECT_EQ(PressMoveRelease(MainPanel("mpnlTitle"), {300, 5}, b), QPoint(0, 0));
    EXPECT_EQ(PressMoveRelease(MainLabel("htmLblPrgName"), {3, 3}, b), QPoint(25, 15));
  }
}

// The command bar's background refreshes the status display, and does
// nothing else: the window stays where it is.
TEST_F(MainControls, CommandBarBackgroundRefreshesTheStatusAndDoesNotMoveTheWindow) {
  CreateForms();
  frmMain->setGeometry(50, 60, 900, 600);
  frmMain->show();
  frmMain->layout()->activate();
  const QPoint background(MainPanel("mpnlCommandBar")->width() - 3, 3);
  ASSERT_EQ(MainPanel("mpnlCommandBar")->childAt(background), nullptr);
  // A queue emptied behind the display's back shows only after a refresh.
  Core().QueueTypedCommand(4, "%V");
  ASSERT_FALSE(Inside(Inside(Core()).hm).queues.strlTxCmd.isEmpty());
  ASSERT_EQ(MainLabel("lblCmdCount")->text(), QString::number(Inside(Inside(Core()).hm).queues.strlTxCmd.size()));
  Drive(Core()).hm.ClearQueues();  // quietly
  const QString count = QString::number(Inside(Inside(Core()).hm).queues.strlTxCmd.size());
  ASSERT_NE(MainLabel("lblCmdCount")->text(), count);
  EXPECT_EQ(PressMoveRelease(MainPanel("mpnlCommandBar"), background, Qt::LeftButton), QPoint(0, 0));
  EXPECT_EQ(MainLabel("lblCmdCount")->text(), count);
}

}  // namespace
