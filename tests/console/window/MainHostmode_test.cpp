#include <QPushButton>
#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "support/AppFixture.h"
#include "support/CoreProbe.h"
#include "support/HmProbe.h"

namespace {

class Queues : public FormsFixture {};

TEST_F(Queues, ItemFormats) {
  CreateForms();
  // Only the commands this test adds count: the start may have queued some.
  const qsizetype cmdMark = Inside(Inside(Core()).hm).queues.strlTxCmd.size();
  Drive(Core()).hm.AddKvxCmd(0, "JHOST4", true, false);
  Drive(Core()).hm.AddKvxCmd(0x0E, "%O", false, true);
  Drive(Core()).hm.AddKvxCmd(4, "", true, true);  // empty: ignored
  EXPECT_EQ(Inside(Inside(Core()).hm).queues.strlTxCmd.mid(cmdMark), (QStringList{"0100JHOST4", "020E%O"}));
  Drive(Core()).hm.AddKvxData(4, QByteArray("\xAA\x01", 2));
  Drive(Core()).hm.AddKvxData(4, QByteArray());  // empty: ignored
  Drive(Core()).hm.AddKvxStr("hi");
  EXPECT_EQ(Parts(Inside(Core()).hm).queues.DataItemsText(), (QStringList{"04AA01", "0468690D"}));
}

TEST_F(Queues, LongDataIsSplitNeverLost) {
  CreateForms();
  const QByteArray data(600, 'x');
  Drive(Core()).hm.AddKvxData(4, data);
  ASSERT_EQ(Inside(Inside(Core()).hm).queues.strlTxData.size(), 3);
  EXPECT_EQ(Inside(Inside(Core()).hm).queues.strlTxData[0].data.size(), 256);
  EXPECT_EQ(Inside(Inside(Core()).hm).queues.strlTxData[2].data.size(), 88);
}

TEST_F(Queues, FrameSequenceBitsAndOverlongData) {
  CreateForms();
  // As at a host-mode start: the next frame is the first.
  Drive(Core()).hm.ResetForHostmodeStart();
  Drive(Core()).hm.SendHmFrame(255, true, "G");
  EXPECT_EQ(Inside(Inside(Core()).hm).proto.astrLastTx, QByteArray("\xAA\xAA\xFF\x41\x00\x47\x1D\x53", 8));
  Drive(Core()).hm.SendHmFrame(255, true, "G");
  ASSERT_GE(Inside(Inside(Core()).hm).proto.astrLastTx.size(), 4);
  EXPECT_EQ(static_cast<unsigned char>(Inside(Inside(Core()).hm).proto.astrLastTx[3]), 0x81);
  Drive(Core()).hm.SendHmFrame(255, true, "G");
  ASSERT_GE(Inside(Inside(Core()).hm).proto.astrLastTx.size(), 4);
  EXPECT_EQ(static_cast<unsigned char>(Inside(Inside(Core()).hm).proto.astrLastTx[3]), 0x01);
  const QByteArray before = Inside(Inside(Core()).hm).proto.astrLastTx;
  Drive(Core()).hm.SendHmFrame(4, false, QByteArray(257, 'x'));
  EXPECT_EQ(errorBoxes_, QStringList{"Hostmode data packade error, data segment too long!"});
  EXPECT_EQ(Inside(Inside(Core()).hm).proto.astrLastTx, before);  // nothing built, previous frame kept
}

// With the host-mode log on, the program log shows the frames and answers
// in their columns; the window's watchdog timer follows the exchange.
TEST_F(Queues, HostModeLogReachesTheProgramLog) {
  CreateForms();
  ChangeSettings(Core(), [](TSettings& s) { s.bolKvxHmLogOn = true; });
  frmMain->show();  // the host-mode log follows the settings when the window shows
  ASSERT_TRUE(Core().HmLogOn());
  // Received data is read as host-mode answers, as after a connection's end.
  Drive(Core()).con.ResetConData();
  Drive(Core()).hm.SendHmFrame(255, true, "G");
  EXPECT_TRUE(Inside(Core()).timWatchdog.isActive());
  Drive(Core()).hm.DoModemRx(QByteArray("\xAA\xAA\xFF\x01\x00\xE7\x19", 7));
  EXPECT_FALSE(Inside(Core()).timWatchdog.isActive());
  const QString log = ReadFile("log/Program.log");
  EXPECT_TRUE(log.contains("- Hm-out > chn=255 cmd=  1 len=  1 dat=\"47\"\r\n")) << log.toStdString();
  EXPECT_TRUE(log.contains("- Hm-out >                         dat=\"G \"\r\n"));
  EXPECT_TRUE(log.contains("- Hm-prg > V24-HEX from modem      AAAAFF0100E719\r\n"));
  EXPECT_TRUE(log.contains("-  Hm-in > chn=255 typ=  1 len=  0 dat=\"\"\r\n"));
}

}  // namespace
