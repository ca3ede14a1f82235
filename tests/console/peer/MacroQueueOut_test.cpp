#include "console/peer/MacroQueueOut.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/HmLoop.h"
#include "support/HmProbe.h"

namespace {

// A welcome text through the real data queue and poll loop to the test
// modem: every line a data frame on the data channel, in order, behind
// what was queued before it, and a line longer than one frame arrives whole.
TEST(MacroQueueOut, WelcomeTextReachesTheModemOnTheDataChannel) {
  HmLoop loop;
  loop.modem.SetStatus(QByteArray("\xA9\x03\x04\x05", 4));
  loop.StartHostmode();
  ASSERT_TRUE(loop.RunUntil([&] { return Inside(loop.engine).queues.strlTxCmd.isEmpty(); }, 60000));

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("welcome.txt"));
  const QByteArray longLine(300, 'L');
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Welcome %hiscall%\r\n\r\n" + longLine + "\r\nde %mycall% %chov% gone\r\n");
  }
  TMacroContext ctx;
  ctx.strMyCall = QStringLiteral("MYCALL");
  ctx.strHisCallOnly = QStringLiteral("DL1ABC");

  loop.engine.AddKvxStr("handshake");
  TMacroQueueOut out(loop.engine, loop);
  ASSERT_TRUE(SendMacroFile(path, ctx, out));
  EXPECT_EQ(loop.CountLog(QStringLiteral("Transmit macro text file: \"%1\"").arg(path)), 1);

  ASSERT_TRUE(loop.RunUntil([&] { return Inside(loop.engine).queues.strlTxData.isEmpty(); }, 60000));
  loop.Advance(1000);
  QStringList data;
  for (const QString& frame : loop.modem.ExecutedTexts())
    if (frame.startsWith(QLatin1Char('D'))) data << frame;
  EXPECT_TRUE(loop.modem.Errors().isEmpty()) << loop.modem.Errors().join('\n').toStdString();
  const QString d4 = QStringLiteral("D4:");
  EXPECT_EQ(data, (QStringList{d4 + "handshake\r", d4 + "Welcome DL1ABC\r", d4 + "\r",
                               d4 + QString(256, QLatin1Char('L')), d4 + QString(44, QLatin1Char('L')) + "\r",
                               d4 + "de MYCALL \r\n\r"}));
}

}  // namespace
