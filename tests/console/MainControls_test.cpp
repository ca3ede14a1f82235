/*
 * Tests the main window's title bar and command bar as built by CreateForms: which own buttons sit
 * on which panel and how they look, and that the visible command-bar controls lie left to right
 * inside the bar. They also check that RUN follows SetRunState rather than its own toggle and that
 * the close button emits closed. Finally they check that dragging the title, its label or the bar
 * moves the window, while dragging a bar button does not. Each test calls CreateForms first; all
 * but the first then show the window so that layouts and grabs have real geometry.
 */
#include <optional>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "console/Forms.h"
#include "console/Main.h"
#include "support/AppFixture.h"

namespace {

class MainControls : public FormsFixture {};

// Each case pairs a command-bar button with its caption and whether it latches; RUN and DUPLEX are
// the only checkers. All five must paint lime when down, have a black border and be children of
// the command bar.
TEST_F(MainControls, CommandBarButtonsAreOwnButtonsWithTheirLooks) {
  CreateForms();
  struct Case {
    TMyButton* button;
    const char* caption;
    bool checker;
  };
  const Case cases[] = {{frmMain->mbtnCall, "CONNECT STATION", false},
                        {frmMain->mbtnDisconnect, "DISCONNECT", false},
                        {frmMain->mbtnConKvx, "RUN", true},
                        {frmMain->mbtnSetup, "SETUP", false},
                        {frmMain->mbtnDuplex, "DUPLEX", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(c.button->Caption(), QString::fromLatin1(c.caption));
    EXPECT_EQ(c.button->Checker(), c.checker);
    EXPECT_TRUE(c.button->PaintDown());
    EXPECT_EQ(c.button->ColorDown(), clLime);
    EXPECT_EQ(c.button->ColorBorder(), clBlack);
    EXPECT_EQ(c.button->parentWidget(), frmMain->mpnlCommandBar);
  }
  // The three window buttons show a bitmap instead of a caption and sit on the title panel, not
  // the command bar.
  for (TMyButton* b : {frmMain->mbtnMinimize, frmMain->mbtnFullScreen, frmMain->mbtnClose}) {
    EXPECT_FALSE(b->CaptionBitmap().isNull());
    EXPECT_EQ(b->parentWidget(), frmMain->mpnlTitle);
  }
  EXPECT_TRUE(frmMain->mpnlTitle->Move());
  EXPECT_TRUE(frmMain->mpnlCommandBar->Move());
  EXPECT_EQ(frmMain->pnlSpeed->parentWidget(), frmMain->MyPanel5);
  EXPECT_EQ(frmMain->pnlSpeed->pos(), QPoint(0, 0));
  // The speed panel sits at the top left of MyPanel5 but starts hidden.
  EXPECT_FALSE(frmMain->pnlSpeed->isVisibleTo(frmMain));
  EXPECT_EQ(frmMain->mpnlKvxInfo->parentWidget(), frmMain->mpnlKvxInfoBack);
}

TEST_F(MainControls, CommandBarControlsStandSideBySideInTheFirstWindow) {
  CreateForms();  // the size the settings give a first start
  frmMain->show();
  // Stopped, and idle with the link open: the call controls show only then.
  peer::TCallControls idleOpen;
  idleOpen.hisCallPanelVisible = idleOpen.hisCallEditVisible = idleOpen.callVisible = true;
  idleOpen.mirbakConVisible = true;
  // The check runs twice: first with the controls as created, then after ShowCallControls with the
  // idle-open set, where the call button and the his-call panel must have joined the row.
  for (const auto& controls : {std::optional<peer::TCallControls>{}, std::optional{idleOpen}}) {
    if (controls) frmMain->ShowCallControls(*controls);
    // Activating both layouts brings geometry up to date before it is read, so the positions
    // reflect the controls just shown.
    frmMain->layout()->activate();
    frmMain->mpnlCommandBar->layout()->activate();
    QList<QWidget*> row;
    for (QWidget* w : {static_cast<QWidget*>(frmMain->mbtnCall), static_cast<QWidget*>(frmMain->mbtnDisconnect),
                       static_cast<QWidget*>(frmMain->mbtnConKvx), static_cast<QWidget*>(frmMain->mbtnSetup),
                       static_cast<QWidget*>(frmMain->mpnlHisCall), static_cast<QWidget*>(frmMain->mpnlKvxInfoBack),
                       static_cast<QWidget*>(frmMain->mpnlTrxInfoBack)})
      if (w->isVisibleTo(frmMain)) row << w;
    if (controls) {
      EXPECT_TRUE(row.contains(frmMain->mbtnCall));
      EXPECT_TRUE(row.contains(frmMain->mpnlHisCall));
      EXPECT_EQ(frmMain->aedtHisCall->parentWidget(), frmMain->mpnlHisCall);
    }
    for (int i = 0; i < row.size(); ++i) {
      SCOPED_TRACE(row[i]->objectName().toStdString() + " #" + std::to_string(i));
      EXPECT_TRUE(frmMain->mpnlCommandBar->rect().contains(row[i]->geometry()));
      if (i > 0) {
        // QRect::right() is inclusive, so neighbours that touch still pass (right 99, left 100)
        // but overlapping ones fail.
        EXPECT_LT(row[i - 1]->geometry().right(), row[i]->geometry().left());
      }
    }
  }
}

TEST_F(MainControls, RunShowsTheRunStateLitAndItsCaption) {
  CreateForms();
  frmMain->resize(900, 600);
  frmMain->show();
  TMyButton* run = frmMain->mbtnConKvx;
  // Samples the pixel at (6, 6) of the rendered button, inside its border, so it reads the face
  // colour: 0xE2E2E2 when up and lime when down.
  auto face = [run] { return PixelColor(run->grab().toImage(), 6, 6); };
  EXPECT_EQ(face(), 0xE2E2E2u);
  frmMain->SetRunState(true);
  EXPECT_TRUE(run->Down());
  EXPECT_EQ(run->Caption(), QStringLiteral("STOP"));
  EXPECT_EQ(face(), clLime);
  frmMain->SetRunState(false);
  EXPECT_FALSE(run->Down());
  EXPECT_EQ(run->Caption(), QStringLiteral("RUN"));
  EXPECT_EQ(face(), 0xE2E2E2u);
}

TEST_F(MainControls, ClickingRunWithoutALinkLeavesItUpAndUsable) {
  CreateForms();
  frmMain->show();
  QTest::mouseClick(frmMain->mbtnConKvx, Qt::LeftButton);
  EXPECT_FALSE(frmMain->mbtnConKvx->Down());  // the run state decides, not the toggle
  EXPECT_TRUE(frmMain->mbtnConKvx->isEnabled());
  EXPECT_TRUE(frmMain->mbtnSetup->isEnabled());
  // The default own call is the modem's factory call: RUN refuses it.
  const QString log = ReadFile("log/Program.log");
  // The match is an exact substring, including the log's own spelling and its CRLF ending.
  EXPECT_TRUE(log.contains("-  Error > Incorect mycall \"QOVKVX\", please check your setup!\r\n"))
      << log.toStdString();
}

TEST_F(MainControls, CloseButtonClosesTheWindow) {
  CreateForms();
  frmMain->show();
  // The spy counts emissions of closed; a single click must give exactly one.
  QSignalSpy closed(frmMain, &TfrmMain::closed);
  QTest::mouseClick(frmMain->mbtnClose, Qt::LeftButton);
  EXPECT_EQ(closed.count(), 1);
}

TEST_F(MainControls, TitleBarTitleLabelAndCommandBarDragTheWindow) {
  CreateForms();
  frmMain->setGeometry(50, 60, 900, 600);
  frmMain->show();
  // Sends press, a move by (25, 15) and release straight to the control, then returns how far the
  // window moved. The result is the full offset when the control drags and (0, 0) when it does
  // not.
  auto drag = [](QWidget* control, QPoint local, Qt::MouseButton button) {
    const QPoint start = frmMain->pos();
    const QPoint global = control->mapToGlobal(local);
    const QPoint by(25, 15);
    // The events go to the control under the mouse, as the window system
    // sends them.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(control, &press);
    QMouseEvent move(QEvent::MouseMove, local + by, global + by, Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(control, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local + by, global + by, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(control, &release);
    return frmMain->pos() - start;
  };
  EXPECT_EQ(drag(frmMain->mpnlTitle, {300, 5}, Qt::LeftButton), QPoint(25, 15));
  // Only the left button drags; a right-button drag leaves the window where it was.
  EXPECT_EQ(drag(frmMain->mpnlTitle, {300, 5}, Qt::RightButton), QPoint(0, 0));
  EXPECT_EQ(drag(frmMain->htmLblPrgName, {3, 3}, Qt::LeftButton), QPoint(25, 15));
  EXPECT_EQ(drag(frmMain->mpnlCommandBar, {frmMain->mpnlCommandBar->width() - 3, 3}, Qt::LeftButton),
            QPoint(25, 15));
  // A button on the bar clicks; it does not drag.  (DISCONNECT: SETUP would
  // open its modal window.)
  EXPECT_EQ(drag(frmMain->mbtnDisconnect, {5, 5}, Qt::LeftButton), QPoint(0, 0));
}

}  // namespace
