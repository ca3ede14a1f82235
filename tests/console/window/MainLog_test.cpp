// The main window's logs, notices and sounds.
#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMediaDevices>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <gtest/gtest.h>

#include "config/window/Setup.h"
#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "console/core/SoundQueue.h"
#include "console/views/EventList.h"
#include "foundation/MyRvTools.h"
#include "foundation/MyTools.h"
#include "platform/RichView.h"
#include "platform/SmartMsgBox.h"
#include "platform/WavePlayer.h"
#include "support/AppFixture.h"
#include "support/HostModeModemCore.h"
#include "support/MainWindowControls.h"
#include "support/CoreProbe.h"

namespace {

// Matches the full time stamp that opens every Program.log line: three two-digit date fields and a
// time with a three-digit millisecond field, in parentheses and followed by one space.
const QString kStamp = R"(\(\d\d\.\d\d\.\d\d - \d\d:\d\d:\d\d:\d\d\d\) )";
// The same stamp with only two date fields; event-list items and log-view lines carry this shorter
// form.
const QString kShortStamp = R"(\(\d\d\.\d\d\. - \d\d:\d\d:\d\d:\d\d\d\) )";

// Each test starts with the forms created and the main window shown at a fixed place and size. The
// checks on notice centring, row pixels and scrolling then work from a known layout.
class MainLog : public FormsFixture {
 protected:
  void SetUp() override {
    FormsFixture::SetUp();
    CreateForms();
    frmMain->move(100, 80);
    frmMain->resize(800, 600);
    frmMain->show();
  }
  // Reads the whole file again on each call and splits it on CR LF, dropping empty parts. Counting
  // before and after a call shows how many lines that call wrote.
  QStringList LogLines() { return ReadFile("log/Program.log").split("\r\n", Qt::SkipEmptyParts); }
  // Joins the texts of the items on each display line of the view's document, so a stamp and its
  // text compare as one string.
  QStringList ViewLines(TRichView* view) {
    QStringList out;
    const TRvDocument& d = view->Doc();
    for (const auto& line : d.Lines()) {
      QString t;
      for (int i = line.FirstItem; i < line.FirstItem + line.ItemCount; ++i) t += d.GetItemText(i);
      out << t;
    }
    return out;
  }
};

// Which places a line reaches, by operation and settings.
TEST_F(MainLog, LineFormatsAndGating) {
  // One logging call, the two log switches it runs under, and the text expected in the file and in
  // the event list.
  struct Case {
    const char* name;
    bool advLog;
    bool hmLog;
    std::function<void()> log;
    const char* fileText;   // after the stamp; nullptr: not written
    const char* listItem;   // code + text after the short stamp; nullptr: not listed
  };
  // The lambdas capture this pointer by value, so each case calls into the same core when the loop
  // runs it.
  app::TConsoleCore* m = &Core();
  const Case cases[] = {
      {"Info", false, false, [m] { m->AddLogInfo("i"); }, "-   Info > i", "0i"},
      {"Error", false, false, [m] { m->AddLogError("e"); }, "-  Error > e", "1e"},
      {"Advice", false, false, [m] { m->AddLogAdvice("a"); }, "- Advice > a", "2a"},
      {"Ok", false, false, [m] { m->AddLogOk("o"); }, "-     Ok > o", "3o"},
      {"empty text", false, false, [m] { m->AddLogOk(""); }, "-     Ok > ", "3"},
      {"kind 7", false, false, [m] { m->AddLogLine(static_cast<logfmt::TLogKind>(7), "x", false); }, " x", "x"},
      {"adv info off", false, false, [m] { Steps(*m).AddAdvLogInfo("ai"); }, nullptr, nullptr},
      {"adv error off", false, false, [m] { Steps(*m).AddAdvLogError("ae"); }, nullptr, nullptr},
      {"adv info on", true, false, [m] { Steps(*m).AddAdvLogInfo("ai"); }, "-   Info > ai", "0ai"},
      {"adv error on", true, false, [m] { Steps(*m).AddAdvLogError("ae"); }, "-  Error > ae", "1ae"},
      {"adv advice on", true, false, [m] { Steps(*m).AddAdvLogAdvice("aa"); }, "- Advice > aa", "2aa"},
      {"adv ok on", true, false, [m] { Steps(*m).AddAdvLogOk("ao"); }, "-     Ok > ao", "3ao"},
      {"hm out off", false, false, [m] { Drive(*m).hm.Log().AddHmLogMainInfoOut("x"); }, nullptr, nullptr},
      {"hm prg2 off", false, false, [m] { Drive(*m).hm.Log().AddHmLogMainInfoPrg("V24-HEX to modem", "AA"); },
       nullptr, nullptr},
      {"hm sub out", false, true, [m] { Drive(*m).hm.Log().AddHmLogSubInfoOut("so"); },
       "- Hm-out >                         so", nullptr},
      {"hm sub in", false, true, [m] { Drive(*m).hm.Log().AddHmLogSubInfoIn("si"); },
       "-  Hm-in >                         si", nullptr},
      {"hm prg1", false, true, [m] { Drive(*m).hm.Log().AddHmLogMainInfoPrg("p"); },
       "- Hm-prg >                         p", nullptr},
      {"hm prg2", false, true, [m] { Drive(*m).hm.Log().AddHmLogMainInfoPrg("V24-HEX to modem", "C0 01"); },
       "- Hm-prg > V24-HEX to modem        C0 01", "2V24-HEX to modem        C0 01"},
      {"hm sub prg", false, true, [m] { Drive(*m).hm.Log().AddHmLogSubInfoPrg("sp"); },
       "- Hm-prg >                         |-->  (3) sp", nullptr},
      {"hm main in", false, true, [m] { Drive(*m).hm.Log().AddHmLogMainInfoIn("in"); },
       "-  Hm-in > chn=  3 typ= 23 len=300 in", nullptr},
      {"hm main out", false, true, [m] { Drive(*m).hm.Log().AddHmLogMainInfoOut("out"); },
       "- Hm-out > chn=  4 cmd=  0 len=  5 out", nullptr},
  };
  // The frame and the answer the host-mode lines describe: a data frame
  // of five bytes on channel 4, answered on channel 3 with 300 bytes of
  // data, whose code byte carries the length's high bits (0x17, code 7).
  Drive(Core()).con.ResetConData();  // a fresh connection: received data is normal data
  // The "hm main out" case expects the columns chn= 4 cmd= 0 len= 5, which describe this five-byte
  // data frame.
  Drive(Core()).hm.SendHmFrame(4, false, "hello");
  // The "hm main in" case expects the columns chn= 3 typ= 23 len=300. The typ column is the raw
  // code byte 0x17 shown in decimal.
  Drive(Core()).hm.DoModemRx(HostModeModemCore::EncodeAnswer(3, 7, QByteArray(300, 'd')));
  // Checked before any case runs, because every Hm-in expectation depends on this raw byte.
  ASSERT_EQ(Inside(Inside(Core()).hm).proto.HmData.bytAnsCodeRaw, 0x17);
  // The settings are applied first, and the file and list lengths are taken afterwards. Only the
  // output of the case's own call is then compared.
  for (const Case& c : cases) {
    ChangeSettings(Core(), [&c](TSettings& s) { s.bolAdvLogOn = c.advLog; });
    SwitchHostModeLog(c.hmLog);
    const int fileBefore = LogLines().size();
    const int listBefore = MainControl<QListWidget>("lbxEvents")->count();
    c.log();
    const QStringList lines = LogLines();
    // A gated call must leave the file exactly as long as it was.
    if (c.fileText == nullptr) {
      EXPECT_EQ(lines.size(), fileBefore) << c.name;
    } else {
      ASSERT_EQ(lines.size(), fileBefore + 1) << c.name;
      // Anchored at both ends, so the stamp must be followed directly by the escaped expected
      // text, with nothing after it. For example, the "Info" case must match stamp + "-   Info >
      // i".
      const QRegularExpression re("^" + kStamp + QRegularExpression::escape(c.fileText) + "$");
      EXPECT_TRUE(re.match(lines.last()).hasMatch()) << c.name << ": " << lines.last().toStdString();
    }
    if (c.listItem == nullptr) {
      EXPECT_EQ(MainControl<QListWidget>("lbxEvents")->count(), listBefore) << c.name;
    } else {
      ASSERT_EQ(MainControl<QListWidget>("lbxEvents")->count(), listBefore + 1) << c.name;
      const QString item = MainControl<QListWidget>("lbxEvents")->item(listBefore)->text();
      const QString want = QString::fromLatin1(c.listItem);
      // The item's first character is the kind code and the short stamp comes next. For example,
      // "0i" must match "0" + stamp + "i".
      const QRegularExpression re("^" + QRegularExpression::escape(want.left(1)) + kShortStamp +
                                  QRegularExpression::escape(want.mid(1)) + "$");
      // Kind 7 has no code: the stamp opens the item.
      const QRegularExpression noCode("^" + kShortStamp + QRegularExpression::escape(want) + "$");
      // Either form passes, so the kind-7 case needs no separate branch.
      EXPECT_TRUE(re.match(item).hasMatch() || noCode.match(item).hasMatch())
          << c.name << ": " << item.toStdString();
    }
  }
}

// A command queued for the data channel (channel 14) goes out on channel 4;
// the note that it was redirected comes before its frame's line, once.
TEST_F(MainLog, CommandRedirectedFromDataComesFirstOnce) {
  // The redirect note is a host-mode log line, so that log is switched on first.
  SwitchHostModeLog(true);
  // Queued on the data-command channel; the frame that is built goes out on channel 4.
  Drive(Core()).hm.AddKvxCmd(THmQueues::kChnDataCmd, "%I", false, false);
  // Building and sending this frame writes the note and the frame's own Hm-out line, in that
  // order.
  ASSERT_TRUE(Drive(Drive(Core()).hm).queues.SendNextHmCmd());
  // A second main Hm-out line, written after the frame, shows whether the note is repeated. It
  // reuses the last frame's columns: chn 4, cmd 1, len 2.
  Drive(Core()).hm.Log().AddHmLogMainInfoOut("again");
  const QStringList lines = LogLines();
  const QString redirected = QStringLiteral("- Hm-out > chn= 14 cmd=  1         Next command redirected from data buffer...");
  const auto first = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.endsWith(redirected); });
  ASSERT_NE(first, lines.end()) << lines.join('\n').toStdString();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.endsWith(redirected); }), 1);
  ASSERT_NE(first + 1, lines.end());
  // The two-byte payload "%I", written as hex, directly under the note.
  EXPECT_TRUE(first[1].endsWith("- Hm-out > chn=  4 cmd=  1 len=  2 dat=\"2549\"")) << first[1].toStdString();
  EXPECT_TRUE(lines.last().endsWith("- Hm-out > chn=  4 cmd=  1 len=  2 again")) << lines.last().toStdString();
  // The flag behind the note is false afterwards, which is why the later line carries no second
  // note.
  EXPECT_FALSE(Inside(Inside(Core()).hm).proto.HmData.bolLoCmdFromData);
}

// Lines reach the log view only while window output is switched on. Lines logged before switching
// on and after switching off never appear there.
TEST_F(MainLog, LogViewOnlyWhileAskedFor) {
  Core().AddLogInfo("not in the view");
  // The view is still empty: the first line was logged before window output was switched on.
  EXPECT_LE(MainRichView("rvLog")->Doc().ItemCount(), 0);
  Core().SetLogWinOut(true);
  Core().AddLogOk("linked with DL1ABC");
  Core().AddLogError("second");
  Core().SetLogWinOut(false);
  Core().AddLogInfo("after");
  const QStringList lines = ViewLines(MainRichView("rvLog"));
  // Three lines: the two logged while output was on, plus an empty last line. The "after" entry
  // never arrives.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(QRegularExpression("^" + kShortStamp + "linked with DL1ABC$").match(lines[0]).hasMatch())
      << lines[0].toStdString();
  EXPECT_TRUE(lines[1].endsWith(") second"));
  EXPECT_EQ(lines[2], "");
  // The entry is shown in the normal text style, whatever its log kind.
  EXPECT_EQ(MainRichView("rvLog")->Doc().GetItemStyle(0), rvsNormal);
}

// An event-list item's text starts with the kind code, here '1' for an error. The painted row
// leaves the code out and shows a coloured text and icon instead. The pixel counts check this.
TEST_F(MainLog, EventListDrawsCodeColourAndIcon) {
  MainControl<QListWidget>("lbxEvents")->clear();
  Core().AddLogError("an error line");
  Core().AddLogOk("an ok line");
  QListWidget* lbx = MainControl<QListWidget>("lbxEvents");
  ASSERT_GE(lbx->count(), 1);
  ASSERT_FALSE(lbx->item(0)->text().isEmpty());
  EXPECT_EQ(lbx->item(0)->text().at(0), QChar('1'));
  // Every row has this fixed height, so row 0 lies at y 0 and row 1 lies at y kEventItemHeight in
  // the grabbed image.
  EXPECT_EQ(lbx->visualItemRect(lbx->item(0)).height(), kEventItemHeight);
  const QImage img = lbx->viewport()->grab().toImage();
  // Counts the pixels in one row band that match the predicate, from x0 up to x1, clipped to the
  // image width.
  auto count = [&](int y0, const std::function<bool(const QColor&)>& pred, int x0, int x1) {
    int n = 0;
    for (int y = y0; y < y0 + kEventItemHeight; ++y)
      for (int x = x0; x < x1 && x < img.width(); ++x)
        if (pred(img.pixelColor(x, y))) ++n;
    return n;
  };
  // Row 0: red text (the code is not drawn) and a red icon at the left.
  auto reddish = [](const QColor& c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; };
  auto greenish = [](const QColor& c) { return c.green() > 90 && c.red() < 60 && c.blue() < 60; };
  // From x 20 onward lies the text area; x 2 to 18 is where the icon is painted.
  EXPECT_GT(count(0, reddish, 20, img.width()), 20);
  EXPECT_GT(count(0, reddish, 2, 18), 20);
  // The error row must carry no green at all, so no colour bleeds from the Ok row below it.
  EXPECT_EQ(count(0, greenish, 20, img.width()), 0);
  EXPECT_GT(count(kEventItemHeight, greenish, 20, img.width()), 20);
  EXPECT_GT(count(kEventItemHeight, greenish, 2, 18), 20);
  // Text colours of the kinds.
  EXPECT_EQ(EventKindColor(0), RGBColor(0, 0, 0));
  EXPECT_EQ(EventKindColor(1), RGBColor(0xFF, 0, 0));
  EXPECT_EQ(EventKindColor(2), RGBColor(0, 0, 0xFF));
  EXPECT_EQ(EventKindColor(3), RGBColor(0, 0x80, 0));
  // When this environment variable names a folder, the grabbed list is saved there as a picture
  // for inspection.
  const QString dir = qEnvironmentVariable("BREN_SHOT_DIR");
  if (!dir.isEmpty()) img.save(dir + "/eventlist.png");
}

TEST_F(MainLog, EventListFollowsTheEndOnlyWhenInSight) {
  QListWidget* lbx = MainControl<QListWidget>("lbxEvents");
  QScrollBar* sb = lbx->verticalScrollBar();
  // Twelve lines overflow the list at this window size; the assertion below makes sure a scroll
  // range exists.
  for (int i = 0; i < 12; ++i) Core().AddLogInfo(QString("line %1").arg(i));
  // Lets the list lay out its new items and scroll before the scroll bar is read.
  QCoreApplication::processEvents();
  ASSERT_GT(sb->maximum(), 0);
  EXPECT_EQ(sb->value(), sb->maximum());
  sb->setValue(1);  // the operator scrolls up
  for (int i = 0; i < 5; ++i) Core().AddLogInfo(QString("more %1").arg(i));
  QCoreApplication::processEvents();
  // Scrolled away from the end, the list stays where the operator put it while new lines arrive.
  EXPECT_EQ(sb->value(), 1);
  sb->setValue(sb->maximum());  // and back to the end
  Core().AddLogInfo("follow");
  QCoreApplication::processEvents();
  EXPECT_EQ(sb->value(), sb->maximum());
  // Following the end must bring the whole newest row into view, not just part of it.
  const QRect last = lbx->visualItemRect(lbx->item(lbx->count() - 1));
  EXPECT_TRUE(lbx->viewport()->rect().contains(last));
}

// A long run: the event list keeps the newest lines up to its cap, the
// program log keeps every one.
TEST_F(MainLog, EventListKeepsTheNewestLinesProgramLogAll) {
  QListWidget* lbx = MainControl<QListWidget>("lbxEvents");
  lbx->clear();
  const int total = kEventListCap + 25;
  for (int i = 0; i < total; ++i) Core().AddLogInfo(QString("long run %1").arg(i));
  ASSERT_EQ(lbx->count(), kEventListCap);
  EXPECT_TRUE(lbx->item(0)->text().endsWith("long run 25"));
  EXPECT_TRUE(lbx->item(kEventListCap - 1)->text().endsWith(QString("long run %1").arg(total - 1)));
  const QString log = ReadFile("log/Program.log");
  // The file is not capped: every one of the lines is written there.
  EXPECT_EQ(log.count(QRegularExpression("-   Info > long run \\d+\r\n")), total);
  EXPECT_TRUE(log.contains("-   Info > long run 0\r\n"));
}

TEST_F(MainLog, ReopeningKeepsEarlierLines) {
  Core().AddLogInfo("before reload");
  // Opening the log file again appends to it, so the line written before the reopen survives.
  Steps(Core()).CreateProgramLogFile();
  EXPECT_EQ(Inside(Core()).programLog.FileName(), "Program.log");
  Core().AddLogInfo("after reload");
  const QString log = ReadFile("log/Program.log");
  EXPECT_TRUE(log.contains("-   Info > before reload\r\n"));
  EXPECT_TRUE(log.contains("-   Info > after reload\r\n"));
  // Closing clears the file name. Later log calls then write nothing and raise no box or dialog.
  Drive(Core()).programLog.Close();
  EXPECT_TRUE(Inside(Core()).programLog.FileName().isEmpty());
  Core().AddLogInfo("not written");  // no file: skipped, nothing fails
  EXPECT_FALSE(ReadFile("log/Program.log").contains("not written"));
  EXPECT_TRUE(errorBoxes_.isEmpty());
  EXPECT_TRUE(msgDialogs_.isEmpty());
}

TEST_F(MainLog, LogFileIsWindows1252) {
  // The text is built from UTF-8 source, but the file holds its Windows-1252 bytes followed by CR
  // LF.
  Core().AddLogInfo(QString::fromUtf8("Grüße €"));
  QFile f(AppDir() + "log/Program.log");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains(QByteArray("Gr\xFC\xDF" "e \x80\r\n")));
}

// A failed open shows one error dialog and leaves the file name empty. Logging afterwards adds no
// further dialog, so the count stays at that one.
TEST_F(MainLog, LogFolderGoneGivesTheMessageAndGoesOn) {
  Drive(Core()).programLog.Close();
  ASSERT_TRUE(QDir(AppDir() + "log").removeRecursively());
  Steps(Core()).CreateProgramLogFile();
  EXPECT_EQ(ErrorDialogs(), QStringList{"Can't open program log for writing."});
  EXPECT_TRUE(errorBoxes_.isEmpty());
  EXPECT_TRUE(Inside(Core()).programLog.FileName().isEmpty());
  Core().AddLogError("goes on");
  EXPECT_EQ(msgDialogs_.size(), 1);
}

TEST_F(MainLog, FullDiskIsToldOnceInTheEventList) {
  // Runs only where /dev/full exists. Opening it succeeds, but every write fails with no space
  // left.
  if (!QFileInfo::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  Drive(Core()).programLog.Close();
  const QString path = AppDir() + "log/Program.log";
  QFile::remove(path);
  ASSERT_TRUE(QFile::link("/dev/full", path));
  Steps(Core()).CreateProgramLogFile();
  ASSERT_EQ(Inside(Core()).programLog.FileName(), "Program.log");
  QListWidget* lbx = MainControl<QListWidget>("lbxEvents");
  lbx->clear();
  Core().AddLogInfo("first lost line");
  Core().AddLogInfo("second lost line");
  QStringList told;
  for (int i = 0; i < lbx->count(); ++i)
    if (lbx->item(i)->text().contains("Can't write program log: ")) told << lbx->item(i)->text();
  // Two writes fail, yet the failure is reported only once.
  ASSERT_EQ(told.size(), 1);
  // The report is an Error item, as its leading kind code shows.
  EXPECT_EQ(told[0].at(0), QChar('1'));  // an Error line
  // Three items: the two lost lines plus the one report.
  EXPECT_EQ(lbx->count(), 3);            // both lines still reach the list
  EXPECT_TRUE(msgDialogs_.isEmpty());
  // Closed here so that nothing later writes through the link.
  Drive(Core()).programLog.Close();
}

// ---- notices ----

TEST_F(MainLog, NoticeHtml) {
  // The opening shared by every notice's HTML. It leaves two FONT tags open, which the converted
  // form below shows as two unclosed spans.
  const QString head =
      "<P align=\"center\"><FONT  size=\"18\" face=\"Arial\"><b><I><FONT color=\"#FF0000\">QOV</FONT>"
      "<FONT  size=\"12\" face=\"Arial\"><b><FONT color=\"#000000\">Brenmoravik</FONT>";
  struct Case {
    QString got;
    QString want;
  };
  // A plain notice keeps its line break inside the bold text. A connection notice adds the peer in
  // a larger size and an italic third line. The third part is trimmed: in this case the spaces and
  // the leading "on " are gone, and a part made only of spaces adds no line.
  const Case cases[] = {
      {TfrmMain::SmartMsgHtml("connected"),
       head + "<BR><FONT size=\"12\" color=\"#000000\"><B>connected<BR></B></FONT></P>"},
      {TfrmMain::SmartConMsgHtml("calling...", "DL1ABC", ""),
       head + "<BR><FONT size=\"12\" color=\"#000000\"><B>calling...</B></FONT>"
              "<BR><FONT size=\"14\" color=\"#000000\"><B>DL1ABC</B></FONT></P>"},
      {TfrmMain::SmartConMsgHtml("ALE linked with", "DL1ABC", "Channel 5"),
       head + "<BR><FONT size=\"12\" color=\"#000000\"><B>ALE linked with</B></FONT>"
              "<BR><FONT size=\"14\" color=\"#000000\"><B>DL1ABC</B></FONT>"
              "<BR><BR><FONT size=\"12\" color=\"#000000\"><I>Channel 5</I></FONT></P>"},
      {TfrmMain::SmartConMsgHtml("x", "C", "  on 7.045 MHz "),
       head + "<BR><FONT size=\"12\" color=\"#000000\"><B>x</B></FONT>"
              "<BR><FONT size=\"14\" color=\"#000000\"><B>C</B></FONT>"
              "<BR><BR><FONT size=\"12\" color=\"#000000\"><I>7.045 MHz</I></FONT></P>"},
      {TfrmMain::SmartConMsgHtml("x", "C", "   "),
       head + "<BR><FONT size=\"12\" color=\"#000000\"><B>x</B></FONT>"
              "<BR><FONT size=\"14\" color=\"#000000\"><B>C</B></FONT></P>"},
      // Text from the peer is text, not markup.
      {TfrmMain::SmartConMsgHtml("connected from", "<b>X&Y", ""),
       head + "<BR><FONT size=\"12\" color=\"#000000\"><B>connected from</B></FONT>"
              "<BR><FONT size=\"14\" color=\"#000000\"><B>&lt;b&gt;X&amp;Y</B></FONT></P>"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(MainLog, NoticeFontSizesArePoints) {
  // Converts the FONT markup into spans whose styles give the sizes in points, the colour and the
  // font family.
  const QString rich = TSmartMsgBox::ToRichText(TfrmMain::SmartMsgHtml("done"));
  EXPECT_TRUE(rich.contains("font-size:18pt")) << rich.toStdString();
  EXPECT_TRUE(rich.contains("font-size:12pt"));
  EXPECT_TRUE(rich.contains("color:#FF0000"));
  EXPECT_TRUE(rich.contains("font-family:'Arial'"));
  EXPECT_FALSE(rich.contains("<FONT", Qt::CaseInsensitive));
  EXPECT_EQ(rich.count("<span"), rich.count("</span>") + 2);  // the head leaves two open
}

// Ordinary notices stay on screen side by side. A connection notice hides them and stands alone.
TEST_F(MainLog, NoticesStandTogetherUntilAConnectionNotice) {
  QSignalSpy shown(frmMain, &TfrmMain::smartMsgShown);
  frmMain->ShowSmartMsg("data transfer complete...");
  frmMain->ShowSmartMsg("connected");
  ASSERT_EQ(MainControl<TSmartMsgBox>("asmbMain")->Messages().size(), 2);
  const QList<TSmartMsg*> two = MainControl<TSmartMsgBox>("asmbMain")->Messages();
  for (TSmartMsg* m : two) {
    EXPECT_TRUE(m->isVisible());
    EXPECT_TRUE(m->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(m->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(m->isModal());
    // Each notice stays up for four to ten seconds.
    EXPECT_GE(m->DisplayMs(), 4000);
    EXPECT_LE(m->DisplayMs(), 10000);
  }
  // Side by side, the pair centred on the main window.
  const QRect a = two[0]->geometry(), b = two[1]->geometry();
  // The pair sits in one row: the first ends where the second begins or earlier, and both share
  // the same vertical centre.
  EXPECT_LE(a.right(), b.left());
  EXPECT_EQ(a.top() + a.height() / 2, b.top() + b.height() / 2);
  // The shadow on the second box's right edge is left out, so the middle of the visible boxes is
  // compared with the window's centre.
  const int mid = (a.left() + b.right() - TSmartMsg::kShadow) / 2;
  EXPECT_LE(std::abs(mid - frmMain->frameGeometry().center().x()), 2);
  frmMain->ShowSmartConMsg("calling...", "DL1ABC", "");
  const QList<TSmartMsg*> one = MainControl<TSmartMsgBox>("asmbMain")->Messages();
  ASSERT_EQ(one.size(), 1);
  EXPECT_TRUE(one[0]->Html().contains("DL1ABC"));
  // The earlier notices are hidden once the connection notice appears.
  EXPECT_FALSE(two[0]->isVisible());
  // The signal fires once per notice shown, with that notice's HTML, including the two that are
  // now hidden.
  ASSERT_EQ(shown.count(), 3);
  EXPECT_EQ(shown[0][0].toString(), TfrmMain::SmartMsgHtml("data transfer complete..."));
  EXPECT_EQ(shown[2][0].toString(), TfrmMain::SmartConMsgHtml("calling...", "DL1ABC", ""));
}

TEST_F(MainLog, NoticeIsCentredOnTheMainWindowOrTheScreen) {
  frmMain->ShowSmartMsg("connected");
  TSmartMsg* m = MainControl<TSmartMsgBox>("asmbMain")->Messages().last();
  // The box without its shadow on the right and bottom; this visible part is what gets centred.
  const QRect box(m->pos(), m->size() - QSize(TSmartMsg::kShadow, TSmartMsg::kShadow));
  EXPECT_LE((box.center() - frmMain->frameGeometry().center()).manhattanLength(), 2);
  // With the window loaded to the tray, notices centre on the primary screen's available area
  // instead of the window.
  ChangeSettings(Core(), [](TSettings& s) { s.bolLoadInTray = true; });
  frmMain->ShowSmartConMsg("no response from", "DL1ABC", "");
  m = MainControl<TSmartMsgBox>("asmbMain")->Messages().last();
  const QRect box2(m->pos(), m->size() - QSize(TSmartMsg::kShadow, TSmartMsg::kShadow));
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE((box2.center() - work.center()).manhattanLength(), 2);
  // The setting is put back so the following tests see the default again.
  ChangeSettings(Core(), [](TSettings& s) { s.bolLoadInTray = false; });
}

TEST_F(MainLog, NoticeRendersTheHtml) {
  frmMain->ShowSmartConMsg("ALE linked with", "DL1ABC", "Channel 5");
  TSmartMsg* m = MainControl<TSmartMsgBox>("asmbMain")->Messages().last();
  // The rendered notice must show red pixels for the coloured head word and a black border at the
  // corner.
  const QImage img = m->grab().toImage();
  int red = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
    }
  EXPECT_GT(red, 30);  // "QOV" in red
  EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));  // the border
  // "QOV" at 18 pt is taller than the 12 pt lines: the label is far higher
  // than four lines of the default size steps would make it.
  EXPECT_GT(m->Label()->sizeHint().height(), 90);
  // Saved as a picture when the same environment variable names a folder.
  const QString dir = qEnvironmentVariable("BREN_SHOT_DIR");
  if (!dir.isEmpty()) img.save(dir + "/notice.png");
}

TEST_F(MainLog, NoticeDisappearsAfterItsDisplayTime) {
  // The display time is fixed at 50 ms. The wait below is bounded by 100 × 20 ms, two seconds.
  MainControl<TSmartMsgBox>("asmbMain")->MinDisplayMs = 50;
  MainControl<TSmartMsgBox>("asmbMain")->MaxDisplayMs = 50;
  frmMain->ShowSmartMsg("short");
  ASSERT_EQ(MainControl<TSmartMsgBox>("asmbMain")->Messages().size(), 1);
  for (int i = 0; i < 100 && !MainControl<TSmartMsgBox>("asmbMain")->Messages().isEmpty(); ++i) WaitMs(20);
  EXPECT_TRUE(MainControl<TSmartMsgBox>("asmbMain")->Messages().isEmpty());
}

// ---- sounds ----

class FakePlayer : public TWavePlayer {
 public:
  void Open(const QString& fileName) override { opened << QFileInfo(fileName).fileName(); }
  void Play() override { playing = true; }
  bool IsPlaying() const override { return playing; }
  void End() {
    playing = false;
    Notify();
  }
  QStringList opened;
  bool playing = false;
};

// Writes four small files in the sound folder, because a sound whose file is missing is never
// queued. It also marks a sound card as present, so every case below can sound.
class MainSound : public MainLog {
 protected:
  void SetUp() override {
    MainLog::SetUp();
    for (const char* f : {"AleLinked.wav", "AleCleared.wav", "success.wav", "TimeOut.wav"}) {
      QFile wav(AppDir() + "sound/" + f);
      ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
      // Just a short RIFF header: the fake player opens names and never reads the data.
      wav.write("RIFF....WAVE");
    }
    player_ = new FakePlayer;
    frmMain->SetWavePlayer(player_);
    Core().SetSoundCard(true);  // as if a sound device existed
  }
  FakePlayer* player_ = nullptr;
};

// The first sound plays at once because the player is idle; the other two are queued. A timer tick
// takes the next one, and so does the end of a playback.
TEST_F(MainSound, QueueOrderOnePerTrigger) {
  Drive(Core()).waveQueue.PlayWave(1);
  Drive(Core()).waveQueue.PlayWave(15);
  Drive(Core()).waveQueue.PlayWave(24);
  EXPECT_EQ(player_->opened, QStringList{"AleLinked.wav"});  // the first at once
  // Two remain queued, in the order asked for: success.wav first, then TimeOut.wav.
  ASSERT_EQ(Inside(Core()).waveQueue.Waves().size(), 2);
  EXPECT_TRUE(Inside(Core()).waveQueue.Waves()[0].endsWith("/sound/success.wav"));
  Steps(Core()).timMainTimer();  // a tick takes the next one
  EXPECT_EQ(player_->opened, (QStringList{"AleLinked.wav", "success.wav"}));
  player_->End();  // the end of a playback takes the next one
  EXPECT_EQ(player_->opened, (QStringList{"AleLinked.wav", "success.wav", "TimeOut.wav"}));
  EXPECT_TRUE(Inside(Core()).waveQueue.Waves().isEmpty());
  // The main timer keeps running after the queue has emptied.
  EXPECT_TRUE(Inside(Core()).timMain.isActive());
  Steps(Core()).timMainTimer();  // nothing left
  EXPECT_EQ(player_->opened.size(), 3);
}

// In every case nothing is queued and nothing opens. Event 13's file is not among the four
// written, there is no card, the sound is switched off, or the event number is 0 or 33.
TEST_F(MainSound, NothingIsQueuedWhenItCannotSound) {
  struct Case {
    const char* name;
    bool card;
    bool sound;
    int event;
  };
  const Case cases[] = {
      {"missing file", true, true, 13},  {"no sound card", false, true, 1},
      {"sound off", true, false, 1},     {"event 0", true, true, 0},
      {"event 33", true, true, 33},
  };
  for (const Case& c : cases) {
    Core().SetSoundCard(c.card);
    ChangeSettings(Core(), [&c](TSettings& s) { s.bolSound = c.sound; });
    Drive(Core()).waveQueue.PlayWave(c.event);
    EXPECT_TRUE(Inside(Core()).waveQueue.Waves().isEmpty()) << c.name;
    EXPECT_TRUE(player_->opened.isEmpty()) << c.name;
  }
}

TEST_F(MainSound, StoppedMainTimerHoldsTheQueue) {
  // While the player reports that it is busy, PlayWave only adds to the queue.
  player_->playing = true;  // busy: PlayWave only queues
  Drive(Core()).waveQueue.PlayWave(2);
  ASSERT_EQ(Inside(Core()).waveQueue.Waves().size(), 1);
  Drive(Core()).timMain.stop();
  // With the main timer stopped, the queue is held and nothing plays. Once the timer runs again,
  // the next call plays the queued sound.
  Core().PlayNextWave();
  EXPECT_EQ(Inside(Core()).waveQueue.Waves().size(), 1);
  EXPECT_FALSE(Inside(Core()).timMain.isActive());
  Drive(Core()).timMain.start();
  Core().PlayNextWave();
  EXPECT_EQ(player_->opened, QStringList{"AleCleared.wav"});
  EXPECT_TRUE(Inside(Core()).timMain.isActive());
}

TEST_F(MainSound, SoundSwitchedOffDropsQueuedEntriesUnplayed) {
  player_->playing = true;
  Drive(Core()).waveQueue.PlayWave(1);
  Drive(Core()).waveQueue.PlayWave(15);
  ChangeSettings(Core(), [](TSettings& s) { s.bolSound = false; });
  // With the sound switched off, each tick drops one queued entry without opening it. Two entries
  // need two ticks.
  Steps(Core()).timMainTimer();
  EXPECT_EQ(Inside(Core()).waveQueue.Waves().size(), 1);
  Steps(Core()).timMainTimer();
  EXPECT_TRUE(Inside(Core()).waveQueue.Waves().isEmpty());
  EXPECT_TRUE(player_->opened.isEmpty());
}

TEST_F(MainSound, FailingPlayerNeverFailsTheOneWhoAskedForTheSound) {
  // Throws on every Open, so a failing sound device can be tested.
  class BrokenPlayer : public TWavePlayer {
   public:
    void Open(const QString&) override { throw std::runtime_error("sound device lost"); }
  };
  frmMain->SetWavePlayer(new BrokenPlayer);
  // The fake player is no longer the window's player, so the fixture's pointer is cleared.
  player_ = nullptr;
  QListWidget* lbx = MainControl<QListWidget>("lbxEvents");
  lbx->clear();
  // The call returns normally. The exception's text appears as one Error item in the event list,
  // the queue stays empty and the main timer keeps running.
  EXPECT_NO_THROW(Drive(Core()).waveQueue.PlayWave(1));
  EXPECT_TRUE(Inside(Core()).waveQueue.Waves().isEmpty());
  EXPECT_TRUE(Inside(Core()).timMain.isActive());
  ASSERT_EQ(lbx->count(), 1);
  EXPECT_TRUE(lbx->item(0)->text().startsWith("1"));
  EXPECT_TRUE(lbx->item(0)->text().endsWith("sound device lost"));
}

// The window's player opens the file the sound table names for each event.
TEST_F(MainSound, PlayerOpensTheTablesFile) {
  // After each event the playback is ended, so the next event plays at once instead of waiting in
  // the queue.
  for (int event : {1, 2, 15, 24}) {
    Drive(Core()).waveQueue.PlayWave(event);
    ASSERT_FALSE(player_->opened.isEmpty()) << event;
    EXPECT_EQ(player_->opened.last(), app::TSoundQueue::WaveFileName(event)) << event;
    player_->End();
  }
  EXPECT_EQ(player_->opened.size(), 4);
}

TEST(WavePlayer, WithoutAudioOutputPlaysNothingQuietly) {
  // Runs only on machines with no audio output. The real player keeps the file name but never
  // starts playing, and it sends no notification.
  if (!QMediaDevices::audioOutputs().isEmpty()) GTEST_SKIP() << "this machine has audio output";
  TWavePlayer player;
  int notified = 0;
  player.OnNotify = [&] { ++notified; };
  player.Open("/nonexistent/file.wav");
  player.Play();
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.FileName(), "/nonexistent/file.wav");
  EXPECT_EQ(notified, 0);
}

// ---- font size ----

TEST_F(MainLog, FontSizeSetsTheFiveStylesAndScrollsTheChatViews) {
  int para = -1;
  // Two hundred lines make the chat view taller than its window. Scrolling to the top first shows
  // that changing the font size moves the view back to the end.
  for (int i = 0; i < 200; ++i) RvAddText(MainRichView("rvKvx"), QString("line %1\r").arg(i), 0, para);
  MainRichView("rvKvx")->Doc().SetVPos(0);
  frmMain->SetFontSize(14);
  // Text styles 0 to 4 all take the new point size.
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(MainControl<TRVStyle>("RVStyleMain")->TextStyles[i].Font.pointSize(), 14) << i;
  EXPECT_TRUE(MainRichView("rvKvx")->Doc().AtEnd());
  ASSERT_FALSE(MainRichView("rvKvx")->Doc().Lines().empty());
  // The first line is now taller than 14, so the lines were laid out again at the larger font.
  EXPECT_GT(MainRichView("rvKvx")->Doc().Lines()[0].Height, 14);
}

}  // namespace
