// The debug panel's host-mode switches and raw status labels: shown exactly
// while debugging is on, each switch the engine's own flag, and what the
// engine makes of them seen through the window against the test modem on
// its in-memory link and virtual time.  What the engine does with each flag
// is tested window-free in hostmode/.
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

#include "config/window/Setup.h"
#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "support/MainWindowControls.h"
#include "support/ModemFixture.h"
#include "support/CoreProbe.h"
#include "support/QtPrinters.h"

namespace {

const char* const kDebugControls[] = {"mbtnPoll",        "mbtnV24",   "mbtnErrToKvx", "mbtnErrFromKvx",
                                      "mbtnSimScanStop", "lblStatus", "lblLinkStatus"};

QPushButton* Switch(const char* name) { return MainControl<QPushButton>(name); }

int FramesSeen(ModemEmulator& emu) { return static_cast<int>(emu.Host().Frames().size()); }

class MainDebugPanel : public ModemFormsFixture {
 protected:
  void LoadSettingsWithDebugging(bool on) {
    QFile f(AppDir() + QStringLiteral("settings.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(on ? "[PRG]\r\nDbg=1\r\n" : "[PRG]\r\nDbg=0\r\n");
    f.close();
    Core().LoadSettings();
  }
  // RUN against the test modem; true once the poll loop is cycling.
  bool RunUntilPolling() {
    frmMain->mbtnConKvxClick();
    return Inside(Core()).bolRunning &&
           WaitUntil([&] { return emu_->Host().ExecutedTexts().contains(QStringLiteral("255:G")); }, 15000);
  }
};

// On the debug panel, visible while debugging is on and hidden again when a
// later load switches it off (the panel itself stays, as it always has).
TEST_F(MainDebugPanel, SwitchesAndLabelsShowExactlyWhileDebuggingIsOn) {
  CreateForms();
  frmMain->show();
  for (const bool on : {false, true, false}) {
    SCOPED_TRACE(on ? "debugging on" : "debugging off");
    LoadSettingsWithDebugging(on);
    for (const char* name : kDebugControls) {
      QWidget* w = MainControl<QWidget>(name);
      EXPECT_EQ(w->parentWidget(), MainPanel("mpnlDesigner")) << name;
      EXPECT_EQ(w->isVisibleTo(frmMain), on) << name;
    }
  }
}

// With debugging on at the first-start size the debug panel's labels
// share one row and its buttons wrap onto the rows below, and the QSO
// panes give way to the panel: the window stays as wide and as high as it
// was, and every control of the panel lies whole inside it, none over
// another, also when the modem's raw status texts are long.
TEST_F(MainDebugPanel, DebugPanelFitsTheFirstStartSize) {
  CreateForms();
  frmMain->show();
  frmMain->resize(640, 480);
  LoadSettingsWithDebugging(true);
  const QByteArray longLinkStatus = QByteArray("1 2 3 4 5 6 ").repeated(40);
  Drive(Drive(Core()).hm).disp.ReadLinkStatus(longLinkStatus);
  Drive(Drive(Core()).hm).disp.ReadStatusAnswer(QByteArray(40, '\xA9'));
  QCoreApplication::processEvents();
  EXPECT_EQ(MainLabel("lblLinkStatus")->toolTip().toLatin1(), longLinkStatus.trimmed());
  EXPECT_TRUE(MainLabel("lblStatus")->toolTip().endsWith(QStringLiteral("A9A9A9")));
  EXPECT_EQ(frmMain->size(), QSize(640, 480));
  EXPECT_LE(frmMain->minimumSizeHint().width(), 640);
  EXPECT_LE(frmMain->minimumSizeHint().height(), 480);
  QWidget* panel = MainPanel("mpnlDesigner");
  ASSERT_TRUE(panel->isVisible());
  QList<QRect> placed;
  for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!w->isVisibleTo(frmMain)) continue;
    const QRect r(w->mapTo(frmMain, QPoint(0, 0)), w->size());
    EXPECT_TRUE(frmMain->rect().contains(r)) << w->objectName().toStdString() << " at " << r.x() << "," << r.y();
    for (const QRect& other : placed) EXPECT_FALSE(r.intersects(other)) << w->objectName().toStdString();
    placed << r;
  }
  EXPECT_GE(placed.size(), 10);
}

// Each switch starts as the engine's flag stands and sets it both ways
// through the core.
TEST_F(MainDebugPanel, EachSwitchSetsItsEngineFlag) {
  CreateForms();
  struct Case {
    const char* button;
    const char* name;  // as the core names it
    const char* caption;
    bool downAtStart;
  };
  const Case cases[] = {
      {"mbtnPoll", "Poll", "POLL", true},
      {"mbtnV24", "V24", "V24", false},
      {"mbtnErrToKvx", "ErrToKvx", "ERR -> KVX", false},
      {"mbtnErrFromKvx", "ErrFromKvx", "ERR <- KVX", false},
      {"mbtnSimScanStop", "SimScanStop", "SSTOP", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const QString name = QString::fromLatin1(c.name);
    QPushButton* b = Switch(c.button);
    EXPECT_EQ(b->text(), QString::fromLatin1(c.caption));
    EXPECT_TRUE(b->isCheckable());
    EXPECT_EQ(b->isChecked(), c.downAtStart);
    EXPECT_EQ(Core().DebugSwitchOn(name), c.downAtStart);
    b->click();
    EXPECT_EQ(b->isChecked(), !c.downAtStart);
    EXPECT_EQ(Core().DebugSwitchOn(name), !c.downAtStart);
    b->click();
    EXPECT_EQ(Core().DebugSwitchOn(name), c.downAtStart);
  }
}

// The raw status answer and the link status reach their labels.
TEST_F(MainDebugPanel, LabelsShowTheRawStatusAndLinkStatus) {
  StartOnMemoryLink(TLinkKind::Lan);
  emu_->Host().SetStatus(QByteArray("\xA9\x02\x01\xFB", 4));
  emu_->Host().SetLinkStatus("1 2 3 4 5 6");
  ASSERT_TRUE(RunUntilPolling());
  EXPECT_TRUE(WaitUntil(
      [] {
        return MainLabel("lblStatus")->text() == QStringLiteral("STA: A90201FB") &&
               MainLabel("lblLinkStatus")->text() == QStringLiteral("1 2 3 4 5 6");
      },
      10000))
      << MainLabel("lblStatus")->text().toStdString() << " / " << MainLabel("lblLinkStatus")->text().toStdString();
}

// ERR -> KVX spoils one frame (the modem asks for it again), ERR <- KVX
// one answer (the console asks for it again); the engine releases each
// switch after its use and the button pops up.  Polling goes on.
TEST_F(MainDebugPanel, ErrorInjectionSwitchesPopUpOnceUsed) {
  StartOnMemoryLink(TLinkKind::Lan);
  ASSERT_TRUE(RunUntilPolling());

  Switch("mbtnErrToKvx")->click();
  ASSERT_TRUE(WaitUntil([] { return !Switch("mbtnErrToKvx")->isChecked(); }, 5000));
  EXPECT_FALSE(Core().DebugSwitchOn(QStringLiteral("ErrToKvx")));
  EXPECT_EQ(Inside(Inside(Core()).hm).proto.intReqKvx, 1);
  EXPECT_TRUE(emu_->Host().Errors().join('\n').contains(QStringLiteral("CRC error in frame")))
      << emu_->Host().Errors().join('\n').toStdString();

  const int pcRequests = Inside(Inside(Core()).hm).proto.intReqPc;
  Switch("mbtnErrFromKvx")->click();
  ASSERT_TRUE(WaitUntil([] { return !Switch("mbtnErrFromKvx")->isChecked(); }, 5000));
  EXPECT_FALSE(Core().DebugSwitchOn(QStringLiteral("ErrFromKvx")));
  EXPECT_EQ(Inside(Inside(Core()).hm).proto.intReqPc, pcRequests + 1);

  const int frames = FramesSeen(*emu_);
  EXPECT_TRUE(WaitUntil([&] { return FramesSeen(*emu_) >= frames + 3; }, 5000));
  EXPECT_TRUE(Inside(Core()).bolRunning);
}

// POLL up: no frame goes out however long it stays up; down again: the
// loop goes on where it stopped.
TEST_F(MainDebugPanel, PollSwitchUpHoldsThePollLoop) {
  StartOnMemoryLink(TLinkKind::Lan);
  ASSERT_TRUE(RunUntilPolling());
  Switch("mbtnPoll")->click();
  Advance(1000);  // an exchange under way completes
  const int frames = FramesSeen(*emu_);
  Advance(5000);
  EXPECT_EQ(FramesSeen(*emu_), frames);
  Switch("mbtnPoll")->click();
  EXPECT_TRUE(WaitUntil([&] { return FramesSeen(*emu_) >= frames + 3; }, 5000));
}

// V24 down: the modem's answers are dropped where they arrive, so the
// watchdog finds none and repeats; up again: answers count once more.
TEST_F(MainDebugPanel, V24SwitchDownDropsWhatTheModemSends) {
  StartOnMemoryLink(TLinkKind::Lan);
  ASSERT_TRUE(RunUntilPolling());
  const int answers = emu_->Host().AnswersSent();
  Switch("mbtnV24")->click();
  ASSERT_TRUE(WaitUntil([] { return Inside(Inside(Core()).hm).poll.intWd >= 2; }, 10000));
  EXPECT_GT(emu_->Host().AnswersSent(), answers) << "the modem went on answering";
  Switch("mbtnV24")->click();
  EXPECT_TRUE(WaitUntil([] { return Inside(Inside(Core()).hm).poll.intWd == 0; }, 5000));
  EXPECT_TRUE(Inside(Core()).bolRunning);
}

}  // namespace
