/*
 * Exercises the main window built by the forms fixtures: what creation sets up, the title, the
 * startup timer together with command-line arguments, the timers and clock handed in, the close
 * and shutdown paths, the log's closing line and a log folder that cannot be written. Each test
 * first builds the forms (CreateForms, CreateFormsOnVirtualTime or StartOnMemoryLink) and only
 * then reads state through Inside(Core()) or calls handlers directly through Drive and Steps, so
 * timers never have to fire on their own. The modem fixture puts a modem on a memory link, so a
 * RUN start can complete.
 */
#include "console/window/Main.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "config/window/Setup.h"
#include "config/window/SharedSetupAle.h"
#include "console/window/Forms.h"
#include "console/window/ProgramEntry.h"
#include "support/AppFixture.h"
#include "support/ModemFixture.h"
#include "support/MainWindowControls.h"
#include "support/WindowControls.h"
#include "support/CoreProbe.h"

namespace {

class MainWindow : public FormsFixture {};
class MainWindowWithModem : public ModemFormsFixture {};

TEST_F(MainWindow, CreationMakesFoldersWindowsAndOpensTheLog) {
  CreateForms();
  ASSERT_NE(frmMain, nullptr);
  ASSERT_NE(frmSetup, nullptr);
  EXPECT_NE(frmCmd, nullptr);
  EXPECT_NE(frmCmdAns, nullptr);
  EXPECT_NE(frmInfo, nullptr);
  EXPECT_NE(frmSharedSetupAle, nullptr);
  ASSERT_NE(frmSharedAleScriptEdit, nullptr);
  // The ALE setup window opens the program's script editor, not one of its own.
  EXPECT_EQ(frmSharedSetupAle->ScriptEditor(), frmSharedAleScriptEdit);
  // Creation makes these subfolders under the application folder, and the core keeps that folder
  // as its own.
  for (const char* sub : {"log", "receive", "sound"}) EXPECT_TRUE(QDir(AppDir() + sub).exists()) << sub;
  EXPECT_EQ(Inside(Core()).strAppDir, AppDir());
  EXPECT_EQ(Inside(Core()).programLog.FileName(), QStringLiteral("Program.log"));
  EXPECT_TRUE(frmMain->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(frmMain->minimumSize(), QSize(640, 480));
  EXPECT_EQ(Inside(Core()).timMain.interval(), 1000);
  EXPECT_TRUE(Inside(Core()).timMain.isActive());
  EXPECT_EQ(Inside(Core()).timStartup.interval(), 5000);
  EXPECT_EQ(Inside(Core()).closeGate.CloseTimer().Interval(), 1000);
  EXPECT_EQ(Inside(Core()).timWatchdog.interval(), 500);
  EXPECT_EQ(Inside(Core()).transferDisplay.timSpeed.interval(), 1000);
  EXPECT_EQ(MainControl<QTabWidget>("apctrlMain")->tabText(0), QStringLiteral(" QSO Screen "));
  EXPECT_EQ(MainControl<QTabWidget>("apctrlMain")->tabText(1), QStringLiteral(" RAW Monitor "));
  EXPECT_EQ(MainControl<QTabWidget>("apctrlMain")->tabText(2), QStringLiteral(" Log "));
  EXPECT_FALSE(MainControl<QTabWidget>("apctrlMain")->isTabVisible(1));  // debugging is off
  EXPECT_EQ(MainButton("mbtnConKvx")->toolTip(), QStringLiteral("Turn Brenmoravik RUN mode on/off"));
  EXPECT_TRUE(errorBoxes_.isEmpty());
  EXPECT_TRUE(msgDialogs_.isEmpty());
}

TEST_F(MainWindow, TitleShowsProductAndVersionLine) {
  CreateForms();
  const QString html = MainLabel("htmLblPrgName")->text();
  EXPECT_TRUE(html.contains("QOV"));
  EXPECT_TRUE(html.contains(GetPrgName()));
  EXPECT_TRUE(html.contains("#808080"));
  EXPECT_TRUE(html.contains("_RC3"));
  // Duplex is switched on and its button shows as checked, yet the button stays hidden inside the
  // main window.
  EXPECT_TRUE(Inside(Core()).switches.DuplexOn());
  EXPECT_TRUE(MainButton("mbtnDuplex")->isChecked());
  EXPECT_FALSE(MainButton("mbtnDuplex")->isVisibleTo(frmMain));
  // The settings window gets the title without the version line.
  EXPECT_FALSE(SetupControl<QLabel>("htmLblPrgName")->text().contains("_RC3"));
  EXPECT_TRUE(SetupControl<QLabel>("htmLblPrgName")->text().contains("QOV"));
}

TEST_F(MainWindow, NoArgumentsLeaveRunUsableAndDoNotPressIt) {
  CreateForms();
  EXPECT_TRUE(MainButton("mbtnConKvx")->isEnabled());
  // The startup timer's handler is called directly; with no arguments it leaves no "Run execute"
  // line in the log and does not mark RUN as requested.
  Steps(Core()).timStartupTimer();
  EXPECT_FALSE(ReadFile("log/Program.log").contains("Run execute"));
  EXPECT_FALSE(Inside(Core()).CmdLineData.bolCmdRun);
}

// The window keeps no time of its own: its timers come from the source the
// program entry hands in and its modem session waits on the clock handed in.
TEST_F(MainWindow, RunsOnTheTimersAndClockHandedIn) {
  // Any argument keeps RUN disabled until the startup timer ends, so the button starts out
  // disabled here.
  CreateFormsOnVirtualTime({"-c:dl1abc"});
  // The startup timer as the program entry starts it: RUN waits for its
  // five seconds.
  EXPECT_FALSE(MainButton("mbtnConKvx")->isEnabled());
  Drive(Core()).timStartup.start();
  // At 4999 ms of the 5000 ms interval RUN is still disabled; one more millisecond fires the
  // timer, which enables it and does not restart.
  Advance(4999);
  EXPECT_FALSE(MainButton("mbtnConKvx")->isEnabled());
  Advance(1);
  EXPECT_TRUE(MainButton("mbtnConKvx")->isEnabled());
  EXPECT_FALSE(Inside(Core()).timStartup.isActive());
  // The answer watchdog, the scan timer and the speed timer run on the
  // same clock.
  const app::TCoreParts<true> inside = Inside(Core());
  for (const TWindowTimer* timer : {&inside.timWatchdog, &inside.timScan, &inside.transferDisplay.timSpeed})
    EXPECT_TRUE(virtualTime_.Owns(timer->Timer()));
  // The factory call refuses the start, after the retry's waits (3.4 s):
  // they pass on the session's clock.
  const qint64 before = virtualTime_.Now();
  frmMain->mbtnConKvxClick();
  // The virtual clock must have moved by at least 3400 ms, which shows the retry waited on the
  // session's clock and not on real time.
  EXPECT_GE(virtualTime_.Now() - before, 3400);
  EXPECT_FALSE(Inside(Core()).bolRunning);
  // The connection (its no-operation time-out, the transfer speed) reads
  // the same clock.
  EXPECT_EQ(Inside(Core()).peerClock.Now(), virtualUtcStart_.addMSecs(virtualTime_.Now()));
}

TEST_F(MainWindow, CloseWithLinkClosedEndsAtOnceWithoutNotice) {
  CreateForms();
  frmMain->show();
  // The two spies count the closed signal and any notice shown, so a close with no question asked
  // gives one and zero.
  QSignalSpy closed(frmMain, &TfrmMain::closed);
  QSignalSpy notices(frmMain, &TfrmMain::smartMsgShown);
  EXPECT_TRUE(frmMain->close());
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(notices.count(), 0);
  EXPECT_TRUE(Inside(Core()).closeGate.MainCanClose());
  EXPECT_FALSE(Inside(Core()).closeGate.CloseTimer().IsActive());
}

TEST_F(MainWindow, ShutdownRequestClosesWithoutAsking) {
  CreateForms();
  QSignalSpy closed(frmMain, &TfrmMain::closed);
  // A session-end request marks the gate as shut down and closes the window once, with no
  // confirmation step.
  Drive(Core()).closeGate.QueryEndSession();
  EXPECT_TRUE(Inside(Core()).closeGate.ShutDown());
  EXPECT_EQ(closed.count(), 1);
}

TEST_F(MainWindow, CloseTimerGivesUpAfterTenTicks) {
  CreateForms();
  // With the stop requested but no poll loop running, the de-initialisation never finishes; nine
  // close ticks keep the window from closing and the tenth gives up and allows it.
  Drive(Core()).hm.RequestStop();  // a de-initialisation that never ends
  for (int i = 0; i < 9; ++i) {
    Drive(Core()).closeGate.timCloseTimer();
    EXPECT_FALSE(Inside(Core()).closeGate.MainCanClose()) << i;
  }
  Drive(Core()).closeGate.timCloseTimer();
  EXPECT_TRUE(Inside(Core()).closeGate.MainCanClose());
}

TEST_F(MainWindow, CloseTimerEndsAsSoonAsDeinitialisationIsOver) {
  CreateFormsOnVirtualTime();
  // The poll loop takes the stop up: the de-initialisation runs.
  Drive(Core()).hm.StartPollLoop(false);
  Drive(Core()).hm.RequestStop();
  Drive(Core()).hm.hmDoPollHostmode();
  Drive(Core()).hm.hmDoPollHostmode();
  ASSERT_TRUE(Inside(Inside(Core()).hm).poll.bolDeiniRun);
  ASSERT_FALSE(Inside(Inside(Core()).hm).poll.bolForceDeini);
  Drive(Core()).closeGate.timCloseTimer();
  EXPECT_FALSE(Inside(Core()).closeGate.MainCanClose());
  // The terminal de-initialisation ends it.
  Drive(Core()).session.DeinitialKvxTerminal();
  ASSERT_FALSE(Inside(Inside(Core()).hm).poll.bolDeiniRun);
  Drive(Core()).closeGate.timCloseTimer();
  EXPECT_TRUE(Inside(Core()).closeGate.MainCanClose());
}

TEST_F(MainWindow, DestructionWritesTheShutdownLine) {
  CreateForms();
  Core().AddLogInfo(QStringLiteral("hello"));
  DestroyForms();
  // The log uses CRLF endings; splitting on them with empty parts skipped leaves the info line
  // second to last and the shutdown line last.
  const QStringList lines = ReadFile("log/Program.log").split("\r\n", Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines[lines.size() - 2].endsWith("-   Info > hello"));
  const QString last = lines.last();
  // "--- programm shutdown " has 22 characters, and the 41 dashes bring it to 63.
  const QString shutdown = QStringLiteral("--- programm shutdown ") + QString(41, '-');
  EXPECT_EQ(shutdown.size(), 63);
  EXPECT_TRUE(last.endsWith(shutdown)) << last.toStdString();
  // "(dd.mm.yy - hh:nn:ss:zzz) " stamp in front.
  EXPECT_TRUE(QRegularExpression(R"(^\(\d\d\.\d\d\.\d\d - \d\d:\d\d:\d\d:\d\d\d\) )").match(last).hasMatch());
  // Destroying the forms resets the frmMain pointer to null.
  EXPECT_EQ(frmMain, nullptr);
}

TEST_F(MainWindow, UnwritableLogFolderGivesAClearErrorAndNoCrash) {
  // A plain file called "log" sits where the log folder would go, so the program log cannot be
  // opened.
  QFile blocker(AppDir() + "log");  // a file where the folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  CreateForms();
  EXPECT_EQ(ErrorDialogs(), QStringList{"Can't open program log for writing."});
  EXPECT_EQ(msgDialogs_.size(), 1);
  EXPECT_TRUE(errorBoxes_.isEmpty());
  // Logging goes on without a file: the error still reaches the events list even though no log
  // file name is set.
  EXPECT_TRUE(Inside(Core()).programLog.FileName().isEmpty());
  Core().AddLogError(QStringLiteral("still works"));  // no file: skipped
  EXPECT_GE(MainControl<QListWidget>("lbxEvents")->count(), 1);
}

// "-r" presses RUN: a modem answers, so the start completes.
TEST_F(MainWindowWithModem, ArgumentsDisableRunUntilTheStartupTimer) {
  // Three arguments: "-f:abc" is logged as a frequency format error, "-c:dl1abc" is stored
  // upper-cased as DL1ABC, and "-r:1" makes the startup timer press RUN, which completes because
  // the modem answers; RUN and Setup stay disabled until that timer fires.
  StartOnMemoryLink(TLinkKind::Lan, {"-f:abc", "-r:1", "-c:dl1abc"});
  EXPECT_FALSE(MainButton("mbtnConKvx")->isEnabled());
  EXPECT_FALSE(MainButton("mbtnSetup")->isEnabled());
  Steps(Core()).timStartupTimer();
  EXPECT_TRUE(MainButton("mbtnConKvx")->isEnabled());
  EXPECT_TRUE(MainButton("mbtnSetup")->isEnabled());
  EXPECT_FALSE(Inside(Core()).timStartup.isActive());
  EXPECT_EQ(Inside(Core()).CmdLineData.strCmdCall, QStringLiteral("DL1ABC"));
  const QString log = ReadFile("log/Program.log");
  EXPECT_TRUE(log.contains("-     Ok > CMD line: 3 arguments found.\r\n")) << log.toStdString();
  EXPECT_TRUE(log.contains("-  Error > CMD line: set frequency format error! \"abc\"\r\n"));
  EXPECT_TRUE(log.contains("-     Ok > CMD line: Run execute...\r\n"));
  EXPECT_TRUE(Inside(Core()).bolRunning);
}

TEST_F(MainWindowWithModem, StoppedRunStateClearsCommandLineData) {
  StartOnMemoryLink(TLinkKind::Lan, {"-r", "-c:abc", "-f:7,1"});
  Steps(Core()).timStartupTimer();
  EXPECT_TRUE(Inside(Core()).CmdLineData.bolCmdRun);
  // Stopping the run clears the stored RUN request, call and frequency, sets the button's label
  // back to RUN and shows Setup again.
  Core().SetRunState(false);
  EXPECT_FALSE(Inside(Core()).CmdLineData.bolCmdRun);
  EXPECT_TRUE(Inside(Core()).CmdLineData.strCmdCall.isEmpty());
  EXPECT_TRUE(Inside(Core()).CmdLineData.strCmdQrg.isEmpty());
  EXPECT_EQ(MainButton("mbtnConKvx")->text(), QStringLiteral("RUN"));
  EXPECT_TRUE(MainButton("mbtnSetup")->isVisibleTo(frmMain));
}

}  // namespace
