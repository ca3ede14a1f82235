// The command, answer and splash windows: a typed command through the
// engine's queue to the modem and its answer into the answer window, and
// the windows' timing on a virtual clock.
#include <QApplication>
#include <QBuffer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "console/views/Cmd.h"
#include "console/views/CmdAns.h"
#include "console/views/Info.h"
#include "platform/Jpeg.h"
#include "support/AppFixture.h"
#include "support/HmLoop.h"
#include "support/VirtualTimers.h"
#include "support/CoreProbe.h"
#include "support/HmProbe.h"

namespace {

// The engine and the modem in memory, with the answer window where the
// program has it: the parser's answers for the window land in it.
class CmdLoop : public HmLoop {
 public:
  TfrmCmdAns* answerWindow = nullptr;
  void ShowNewInfo(const QByteArray& text) override {
    HmLoop::ShowNewInfo(text);
    if (answerWindow != nullptr) answerWindow->ShowNewInfo(text);
  }
};

class CommandWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    anchor.setGeometry(100, 80, 800, 600);
    cmd.Anchor = [this] { return &anchor; };
    answers.Anchor = [this] { return &anchor; };
    cmd.OnQueueCommand = [this](std::uint8_t channel, const QByteArray& command) {
      loop.engine.AddKvxCmd(channel, command, false, true);
    };
    loop.answerWindow = &answers;
    loop.StartHostmode();
    ASSERT_TRUE(loop.RunUntil([this] { return Inside(loop.engine).queues.strlTxCmd.isEmpty(); }, 60000));
    loop.wire.clear();
  }
  int FramesOf(const QString& frame) const { return static_cast<int>(loop.WireFrames().count(frame)); }

  VirtualTimers clock;
  QWidget anchor;
  CmdLoop loop;
  TfrmCmd cmd;
  TfrmCmdAns answers{nullptr, clock.Source()};
};

TEST_F(CommandWindow, EnterQueuesTheCommandAndItsAnswerShowsInTheAnswerWindow) {
  loop.modem.SetCommandAnswer("%V", 1, "KVX firmware 3.21");
  cmd.show();
  EXPECT_EQ(cmd.x() + cmd.width(), anchor.x() + anchor.width());
  EXPECT_EQ(cmd.y() + cmd.height(), anchor.y() + anchor.height());
  QTest::keyClicks(cmd.edtCmd, QStringLiteral("%V"));
  QTest::keyClick(cmd.edtCmd, Qt::Key_Return);
  // The edit is cleared and the window stays for the next command.
  EXPECT_TRUE(cmd.edtCmd->text().isEmpty());
  EXPECT_TRUE(cmd.isVisible());
  ASSERT_TRUE(loop.RunUntil([this] { return !loop.newInfo.isEmpty(); }, 10000));
  EXPECT_EQ(FramesOf(QStringLiteral("4:%V")), 1);
  // Not echoed into the chat view.
  for (const auto& t : loop.kvxText) EXPECT_FALSE(t.first.contains("%V"));
  EXPECT_TRUE(answers.isVisible());
  EXPECT_EQ(answers.lblInfo->text(), QStringLiteral("KVX firmware 3.21"));
  EXPECT_EQ(answers.windowTitle(), QStringLiteral("KVX - Answer"));
  EXPECT_EQ(answers.x() + answers.width(), anchor.x() + anchor.width());
}

TEST_F(CommandWindow, EmptyCommandQueuesNothingAndKeepsTheWindowOpen) {
  cmd.show();
  QTest::keyClick(cmd.edtCmd, Qt::Key_Enter);
  cmd.MyButton4->Click();
  EXPECT_TRUE(cmd.isVisible());
  EXPECT_TRUE(Inside(loop.engine).queues.strlTxCmd.isEmpty());
  loop.Advance(2000);
  EXPECT_TRUE(loop.newInfo.isEmpty());
  // Only the poll loop's own queries went to the data channel.
  for (const QString& f : loop.WireFrames()) {
    if (f.startsWith(QStringLiteral("4:"))) {
      EXPECT_TRUE(f == "4:L" || f == "4:G") << f.toStdString();
    }
  }
}

TEST_F(CommandWindow, EscClosesTheModalWindowWithCancel) {
  QTimer::singleShot(0, &cmd, [this] {
    QTest::keyClicks(cmd.edtCmd, QStringLiteral("X"));
    QTest::keyClick(cmd.edtCmd, Qt::Key_Escape);
  });
  EXPECT_EQ(cmd.ShowModal(), 3);
  EXPECT_FALSE(cmd.isVisible());
  // Esc queued nothing.
  EXPECT_TRUE(Inside(loop.engine).queues.strlTxCmd.isEmpty());
}

class ProgramCommandWindow : public FormsFixture {};

TEST_F(ProgramCommandWindow, EscOnTheMainWindowOpensItAndEnterQueuesForTheAnswerWindow) {
  CreateForms();
  frmMain->show();
  QStringList queued;
  QTimer::singleShot(0, frmCmd, [&] {
    QTest::keyClicks(frmCmd->edtCmd, QStringLiteral("%V"));
    QTest::keyClick(frmCmd->edtCmd, Qt::Key_Return);
    queued = Inside(Inside(Core()).hm).queues.strlTxCmd;
    QTest::keyClick(frmCmd->edtCmd, Qt::Key_Escape);
  });
  QTest::keyClick(frmMain, Qt::Key_Escape);
  EXPECT_FALSE(frmCmd->isVisible());
  // Answer-window flag on, echo off, channel 4.
  EXPECT_EQ(queued, QStringList{QStringLiteral("0204%V")});
}

TEST_F(ProgramCommandWindow, TheEnginesAnswerShowsInTheProgramsAnswerWindowAtTheMainWindowsCorner) {
  CreateForms();
  frmMain->show();
  // Moved after the windows were created: the corner is the main window's
  // where it stands when the answer comes.
  frmMain->move(frmMain->pos() + QPoint(41, 17));
  frmMain->HmViews().ShowNewInfo("KVX firmware 3.21");
  ASSERT_TRUE(frmCmdAns->isVisible());
  EXPECT_EQ(frmCmdAns->lblInfo->text(), QStringLiteral("KVX firmware 3.21"));
  EXPECT_EQ(frmCmdAns->x() + frmCmdAns->width(), frmMain->x() + frmMain->width());
  EXPECT_EQ(frmCmdAns->y() + frmCmdAns->height(), frmMain->y() + frmMain->height());
  // Once the answer window is gone the engine's answers find none.
  delete frmCmdAns;
  frmCmdAns = nullptr;
  frmMain->HmViews().ShowNewInfo("OK");
  EXPECT_EQ(frmMain->SmallWindows().answers, nullptr);
}

// The title a window shows on the desktop.  Qt's window-system layer
// appends " \u2014 " and the application display name to every title when
// the program has set a display name of its own; left unset, the display
// name is only the application name and nothing is appended.  An empty
// title shows the display name either way.
QString DesktopTitle(const QWidget* w) {
  const QString appName = QGuiApplication::applicationName();
  QGuiApplication::setApplicationName(QStringLiteral("display-name-probe"));
  const QString probed = QGuiApplication::applicationDisplayName();
  QGuiApplication::setApplicationName(appName);
  const bool ownDisplayName = probed != QStringLiteral("display-name-probe");
  const QString displayName = QGuiApplication::applicationDisplayName();
  const QString title = w->windowTitle();
  if (title.isEmpty()) return displayName;
  if (ownDisplayName && !title.endsWith(displayName)) return title + QStringLiteral(" \u2014 ") + displayName;
  return title;
}

TEST_F(ProgramCommandWindow, EveryWindowShowsItsOwnCaptionWithNothingAppended) {
  CreateForms();
  EXPECT_EQ(QGuiApplication::applicationName(), QStringLiteral("Brenmoravik"));
  EXPECT_EQ(DesktopTitle(frmCmdAns), QStringLiteral("KVX - Answer"));
  const QWidgetList windows = QApplication::topLevelWidgets();
  ASSERT_TRUE(windows.contains(frmMain));
  ASSERT_TRUE(windows.contains(frmCmd));
  ASSERT_TRUE(windows.contains(frmInfo));
  for (const QWidget* w : windows) {
    SCOPED_TRACE(w->objectName().toStdString());
    // Untitled (borderless) windows show the application title.
    EXPECT_EQ(DesktopTitle(w), w->windowTitle().isEmpty() ? QStringLiteral("Brenmoravik") : w->windowTitle());
  }
}

TEST(AnswerWindow, ClosesThreeSecondsAfterItAppearedWhateverArrivesMeanwhile) {
  VirtualTimers clock;
  TfrmCmdAns answers(nullptr, clock.Source());
  answers.ShowNewInfo("first");
  EXPECT_TRUE(answers.isVisible());
  clock.Advance(2000);
  answers.ShowNewInfo("second");
  EXPECT_EQ(answers.lblInfo->text(), QStringLiteral("second"));
  clock.Advance(999);
  EXPECT_TRUE(answers.isVisible());
  clock.Advance(1);
  EXPECT_FALSE(answers.isVisible());
  EXPECT_FALSE(answers.timShow->IsActive());
  // Shown again, it has its full three seconds.
  answers.ShowNewInfo("third");
  clock.Advance(2999);
  EXPECT_TRUE(answers.isVisible());
  clock.Advance(1);
  EXPECT_FALSE(answers.isVisible());
}

TEST(AnswerWindow, ShowsAnswerTextAsItIsNotAsMarkup) {
  VirtualTimers clock;
  TfrmCmdAns answers(nullptr, clock.Source());
  answers.ShowNewInfo("<b>cmd: \xE4</b>");
  EXPECT_EQ(answers.lblInfo->textFormat(), Qt::PlainText);
  EXPECT_EQ(answers.lblInfo->text(), QStringLiteral("<b>cmd: \u00E4</b>"));
  answers.close();
}

class Splash : public ::testing::Test {
 protected:
  void SetUp() override {
    anchor.setGeometry(100, 80, 800, 600);
    info.Anchor = [this] { return &anchor; };
  }
  void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }
  VirtualTimers clock;
  QWidget anchor;
  TfrmInfo info{nullptr, clock.Source()};
};

TEST_F(Splash, FadesInToTwoTwentyFiveAndClosesFiveSecondsAfterCreation) {
  info.SetAlphaBlendValue(0);
  info.show();
  EXPECT_EQ(info.x() + info.width(), anchor.x() + anchor.width());
  EXPECT_EQ(info.y() + info.height(), anchor.y() + anchor.height());
  clock.Advance(400);
  EXPECT_EQ(info.AlphaBlendValue(), 200);
  clock.Advance(50);
  EXPECT_EQ(info.AlphaBlendValue(), 225);
  clock.Advance(1000);
  EXPECT_EQ(info.AlphaBlendValue(), 225);
  // A click during the first five seconds does nothing.
  Click(info.imgQOV);
  Click(info.mpnlInfo);
  EXPECT_TRUE(info.isVisible());
  clock.Advance(5000 - 1450 - 1);
  EXPECT_TRUE(info.isVisible());
  clock.Advance(1);
  EXPECT_FALSE(info.isVisible());
  EXPECT_EQ(info.AlphaBlendValue(), 255);
  EXPECT_FALSE(info.Timer1->IsActive());
  EXPECT_FALSE(info.Timer2->IsActive());
}

TEST_F(Splash, ShownAgainItStaysOpaqueUntilClicked) {
  clock.Advance(5000);
  info.show();
  clock.Advance(60000);
  EXPECT_TRUE(info.isVisible());
  EXPECT_EQ(info.AlphaBlendValue(), 255);
  Click(info.hlblVerInf);
  EXPECT_FALSE(info.isVisible());
  // Any part takes the click.
  info.show();
  Click(info.imgQOV);
  EXPECT_FALSE(info.isVisible());
}

TEST_F(Splash, PlacesItselfOnAHiddenMainWindowsCorner) {
  // Start in tray: the main window is never shown.
  anchor.setGeometry(300, 200, 640, 480);
  ASSERT_FALSE(anchor.isVisible());
  info.show();
  EXPECT_EQ(info.geometry().bottomRight(), anchor.geometry().bottomRight());
  clock.Advance(5000);
  EXPECT_FALSE(info.isVisible());
}

TEST_F(Splash, ShowsNameVersionAndPicture) {
  info.show();
  EXPECT_TRUE(info.AdvReflectionLabel1->Html().contains(QStringLiteral("<FONT color=\"#FF0000\">QOV</FONT>")));
  EXPECT_TRUE(info.AdvReflectionLabel1->Html().contains(QStringLiteral("Brenmoravik ")));
  EXPECT_EQ(info.strVerInfHtml, QStringLiteral("<P align=\"center\">\r\n<FONT  size=\"8\" face=\"Arial\">Version ") +
                                   QStringLiteral(BREN_VERSION "_RC3<BR>"));
  EXPECT_TRUE(info.hlblVerInf->text().contains(QStringLiteral("font-size:8pt")));
  EXPECT_EQ(info.lblNotice->text(), TfrmInfo::NoticeText());
  ASSERT_FALSE(info.imgQOV->pixmap().isNull());
  EXPECT_EQ(info.imgQOV->pixmap().size(), QSize(318, 278));
  EXPECT_EQ(info.size(), QSize(320, 280));
}

TEST(Jpeg, DecodesAPictureAndRefusesBrokenData) {
  QImage src(40, 30, QImage::Format_RGB32);
  src.fill(QColor(200, 30, 40));
  QByteArray jpeg;
  {
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(src.save(&buf, "JPG", 95));
  }
  const QImage decoded = platform::DecodeJpeg(jpeg);
  ASSERT_EQ(decoded.size(), QSize(40, 30));
  const QColor mid = decoded.pixelColor(20, 15);
  EXPECT_NEAR(mid.red(), 200, 6);
  EXPECT_NEAR(mid.green(), 30, 6);
  EXPECT_NEAR(mid.blue(), 40, 6);
  QString error;
  EXPECT_TRUE(platform::DecodeJpeg(jpeg.left(40), &error).isNull() || !error.isEmpty());
  error.clear();
  EXPECT_TRUE(platform::DecodeJpeg(QByteArray("not a picture at all"), &error).isNull());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(platform::DecodeJpeg({}, &error).isNull());
}

}  // namespace
