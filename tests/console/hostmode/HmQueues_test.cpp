// The command and data queues.
#include <gtest/gtest.h>

#include "support/HmLoop.h"
#include "support/HmProbe.h"

namespace {

class HmQueues : public ::testing::Test {
 protected:
  HmLoop loop;
  THmQueues& q = Drive(loop.engine).queues;
  const THmQueuesView in = Inside(loop.engine).queues;
};

TEST_F(HmQueues, ItemFormats) {
  q.AddKvxCmd(0, "MN", true, false);
  q.AddKvxCmd(254, "G3", false, false);
  q.AddKvxCmd(4, "%AK", false, true);
  q.AddKvxCmd(4, "", true, true);  // ignored
  EXPECT_EQ(in.strlTxCmd, (QStringList{"0100MN", "00FEG3", "0204%AK"}));
  q.AddKvxData(4, "Hi\r");
  q.AddKvxStr("Hi");
  q.AddKvxData(4, "");  // ignored
  loop.dataChannel = 3;
  q.AddKvxStr("\xAA");
  EXPECT_EQ(q.DataItemsText(), (QStringList{"0448690D", "0448690D", "03AA0D"}));
}

TEST_F(HmQueues, LongDataBecomesSeveralFrames) {
  q.AddKvxData(4, QByteArray(600, 'x'));
  ASSERT_EQ(in.strlTxData.size(), 3);
  loop.modem.EnterHostMode();
  loop.engine.MarkFirstFrame();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(q.SendNextHmData());
    Drive(loop.engine).proto.ReadCrcHmAnswer(HostModeModemCore::EncodeAnswer(4, 0, {}));
  }
  const auto frames = loop.modem.Executed();
  ASSERT_EQ(frames.size(), 3);
  EXPECT_EQ(frames[0].data.size(), 256);
  EXPECT_EQ(frames[1].data.size(), 256);
  EXPECT_EQ(frames[2].data.size(), 88);
  EXPECT_EQ(loop.txMax, 600);
  EXPECT_EQ(loop.errorBoxes, 0);
}

// Data items are kept as bytes: binary data goes out unchanged, each item
// shares the bytes it was given, and the items still read as the text of
// channel and hex data.
TEST_F(HmQueues, DataItemsKeepTheirBytesAndReadAsHexText) {
  const QByteArray binary("\x00\xFF\r\n%O", 6);
  q.AddKvxData(4, binary);
  ASSERT_EQ(in.strlTxData.size(), 1);
  EXPECT_EQ(in.strlTxData[0], (THmDataItem{4, binary}));
  EXPECT_EQ(in.strlTxData[0].data.constData(), binary.constData());  // shared, not copied
  EXPECT_EQ(THmQueues::DataItemText(in.strlTxData[0]), "0400FF0D0A254F");
  loop.modem.EnterHostMode();
  loop.engine.MarkFirstFrame();
  EXPECT_TRUE(q.SendNextHmData());
  ASSERT_EQ(loop.modem.Executed().size(), 1);
  EXPECT_EQ(loop.modem.Executed()[0].data, binary);
  EXPECT_EQ(loop.txMax, 6);
}

// A batch goes in whole, in order, split at the frame size, behind what was
// queued before; empty items are left out.
TEST_F(HmQueues, DataItemsInOneBatch) {
  q.AddKvxStr("chat");
  const QList<QByteArray> items{"head\r", QByteArray(255, 'a'), QByteArray(300, 'b'), QByteArray(), "\r##end##\r"};
  const int updates = loop.statusUpdates;
  const THmBatch batch = q.AddKvxDataItems(4, items);
  EXPECT_NE(batch, 0u);
  EXPECT_EQ(loop.statusUpdates, updates + 1);
  const QList<THmDataItem> expected{{4, "chat\r"},
                                    {4, "head\r", batch},
                                    {4, QByteArray(255, 'a'), batch},
                                    {4, QByteArray(256, 'b'), batch},
                                    {4, QByteArray(44, 'b'), batch},
                                    {4, "\r##end##\r", batch}};
  EXPECT_EQ(in.strlTxData, expected);
  EXPECT_EQ(in.strlTxData[2].data.constData(), items[1].constData());
  EXPECT_EQ(q.DropAllData(), 5 + 5 + 255 + 300 + 9);
  EXPECT_TRUE(in.strlTxData.isEmpty());
}

// The items of one batch (a file) are taken out by their mark alone: what
// of them has gone out stays gone, and lines queued before, between and
// after them keep their places.
TEST_F(HmQueues, ABatchTakenOutLeavesTheItemsAroundItInPlace) {
  q.AddKvxStr("before");
  const THmBatch a = q.AddKvxDataItems(4, {"head a\r", QByteArray(300, 'a'), "\r##end##\r"});
  q.AddKvxStr("between");
  const THmBatch b = q.AddKvxDataItems(4, {"head b\r", "b"});
  q.AddKvxData(THmQueues::kChnDataCmd, "%O");
  q.AddKvxStr("after");
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  // The line before the file and the file's header go out.
  loop.modem.EnterHostMode();
  loop.engine.MarkFirstFrame();
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(q.SendNextHmData());
    Drive(loop.engine).proto.ReadCrcHmAnswer(HostModeModemCore::EncodeAnswer(4, 0, {}));
  }
  const auto queued = [this] {
    QList<QByteArray> out;
    for (const THmDataItem& item : in.strlTxData) out << item.data;
    return out;
  };
  const int updates = loop.statusUpdates;
  EXPECT_EQ(q.DropBatch(a), 300 + 9);
  EXPECT_EQ(loop.statusUpdates, updates + 1);
  EXPECT_EQ(queued(), (QList<QByteArray>{"between\r", "head b\r", "b", "%O", "after\r"}));
  EXPECT_EQ(q.DropBatch(a), 0);  // nothing of it is left
  EXPECT_EQ(q.DropBatch(0), 0);  // lines carry no mark
  EXPECT_EQ(loop.statusUpdates, updates + 1);
  EXPECT_EQ(q.DropBatch(b), 8);
  EXPECT_EQ(queued(), (QList<QByteArray>{"between\r", "%O", "after\r"}));
  EXPECT_EQ(in.strlTxData[1].chn, THmQueues::kChnDataCmd);
  EXPECT_EQ(loop.txMax, 7 + 7);  // what went out before
}

// A large batch taken out gives its room back, also with lines left
// around it.
TEST_F(HmQueues, ALargeBatchTakenOutGivesItsRoomBack) {
  q.AddKvxStr("x");
  const THmBatch file = q.AddKvxDataItems(4, QList<QByteArray>(20000, "y"));
  q.AddKvxStr("z");
  EXPECT_GE(in.strlTxData.capacity(), 20002);
  EXPECT_EQ(q.DropBatch(file), 20000);
  ASSERT_EQ(in.strlTxData.size(), 2);
  EXPECT_EQ(in.strlTxData[0].data, "x\r");
  EXPECT_EQ(in.strlTxData[1].data, "z\r");
  EXPECT_LT(in.strlTxData.capacity(), 100);
  // Alone in the queue, its room goes back at once.
  q.ClearData();
  const THmBatch alone = q.AddKvxDataItems(4, QList<QByteArray>(20000, "y"));
  EXPECT_EQ(q.DropBatch(alone), 20000);
  EXPECT_EQ(in.strlTxData.capacity(), 0);
}

// The room a large file took is given back when the queue is emptied.
TEST_F(HmQueues, AnEmptiedDataQueueGivesItsRoomBack) {
  q.AddKvxDataItems(4, QList<QByteArray>(20000, "x"));
  EXPECT_GE(in.strlTxData.capacity(), 20000);
  EXPECT_EQ(q.DropAllData(), 20000);
  EXPECT_EQ(in.strlTxData.capacity(), 0);
  q.AddKvxDataItems(4, QList<QByteArray>(20000, "y"));
  q.ClearData();
  EXPECT_EQ(in.strlTxData.capacity(), 0);
}

// A file in the queue leaves room for what follows it (the changeover, a
// typed line): queuing that does not copy the whole list, which could fail
// when memory is short.  Once everything has gone out the room goes back.
TEST_F(HmQueues, AQueuedFileLeavesRoomBehindItAndSendingItAllGivesTheRoomBack) {
  q.AddKvxDataItems(4, QList<QByteArray>(5000, "x"));
  const THmDataItem* items = in.strlTxData.constData();
  q.AddKvxData(THmQueues::kChnDataCmd, "%O");
  q.AddKvxStr("bye");
  q.AddKvxData(THmQueues::kChnDataCmd, "D");
  EXPECT_EQ(in.strlTxData.constData(), items) << "the list was copied to make room";
  ASSERT_EQ(in.strlTxData.size(), 5003);
  while (!in.strlTxData.isEmpty()) q.SendNextHmData();
  EXPECT_EQ(in.strlTxData.capacity(), 0);
  // A short queue emptied by sending keeps its room.
  q.AddKvxStr("one");
  q.AddKvxStr("two");
  const qsizetype room = in.strlTxData.capacity();
  while (!in.strlTxData.isEmpty()) q.SendNextHmData();
  EXPECT_EQ(in.strlTxData.capacity(), room);
}

TEST_F(HmQueues, CommandFlagsEchoAndAnswerWindow) {
  q.AddKvxCmd(0, "MN", true, false);
  q.AddKvxCmd(4, "%W0", false, true);
  EXPECT_TRUE(q.SendNextHmCmd());
  ASSERT_EQ(loop.kvxText.size(), 1);
  EXPECT_EQ(loop.kvxText[0], qMakePair(QByteArray("MN\r"), 0));
  EXPECT_FALSE(Inside(loop.engine).proto.bolWinCmdAns);
  EXPECT_TRUE(q.SendNextHmCmd());
  EXPECT_EQ(loop.kvxText.size(), 1);  // not echoed
  EXPECT_TRUE(Inside(loop.engine).proto.bolWinCmdAns);
  EXPECT_FALSE(q.SendNextHmCmd());  // empty
  // With modem answers hidden nothing is echoed, whatever the flags.
  loop.hideKvxAns = true;
  q.AddKvxCmd(0, "MN", true, true);
  q.SendNextHmCmd();
  EXPECT_EQ(loop.kvxText.size(), 1);
}

TEST_F(HmQueues, ChannelFourteenCommandGoesToTheDataChannelMarked) {
  loop.hmLogOn = true;
  q.AddKvxCmd(14, "D", true, false);
  ASSERT_TRUE(q.SendNextHmCmd());
  EXPECT_EQ(loop.WireFrames(), QStringList{"4:D"});
  EXPECT_TRUE(loop.LogTexts(5).contains("chn= 14 cmd=  1         Next command redirected from data buffer..."));
}

TEST_F(HmQueues, ChannelFourteenDataItemMovesToTheCommandQueue) {
  q.AddKvxCmd(0, "MN", true, false);
  q.AddKvxData(14, "%O");
  EXPECT_EQ(q.DataItemsText(), QStringList{"0E254F"});
  EXPECT_FALSE(q.SendNextHmData());
  EXPECT_TRUE(loop.wire.isEmpty());
  EXPECT_TRUE(in.strlTxData.isEmpty());
  EXPECT_EQ(in.strlTxCmd, (QStringList{"0100MN", "0104%O"}));
}

TEST_F(HmQueues, InitializationCountedDownOnce) {
  loop.engine.BeginHostmodeInit();
  q.AddKvxCmd(0, "A", false, false);
  q.AddKvxCmd(0, "B", false, false);
  loop.engine.SetInitCommandCount();
  q.AddKvxCmd(0, "C", false, false);  // queued later: sent, never counted
  q.SendNextHmCmd();
  EXPECT_EQ(loop.CountLog("Initialization completed."), 0);
  q.SendNextHmCmd();
  EXPECT_EQ(loop.CountLog("Initialization completed."), 1);
  EXPECT_FALSE(in.bolIniHost);
  q.SendNextHmCmd();
  EXPECT_EQ(loop.CountLog("Initialization completed."), 1);
}

TEST_F(HmQueues, OverlongCommandIsDroppedWithTheErrorBox) {
  q.AddKvxCmd(0, QByteArray(300, 'c'), false, false);
  q.AddKvxCmd(0, "MN", false, false);
  EXPECT_FALSE(q.SendNextHmCmd());
  EXPECT_EQ(loop.errorBoxes, 1);
  EXPECT_EQ(in.strlTxCmd, QStringList{"0000MN"});
  EXPECT_TRUE(q.SendNextHmCmd());
}

TEST_F(HmQueues, MalformedItemsAreDroppedWithALogLine) {
  THmProbe::StageMalformedItems(q, {"zz04X", "0100MN"}, {THmDataItem{4, {}}, THmDataItem{4, "A"}});
  EXPECT_FALSE(q.SendNextHmCmd());
  EXPECT_EQ(in.strlTxCmd, QStringList{"0100MN"});
  EXPECT_FALSE(q.SendNextHmData());
  EXPECT_EQ(q.DataItemsText(), QStringList{"0441"});
  EXPECT_EQ(loop.LogTexts(1).size(), 2);
  EXPECT_TRUE(q.SendNextHmData());
}

TEST_F(HmQueues, ProgramDebugOutputAndScanTimer) {
  q.OutPrgDbgInfo("hidden", false);
  EXPECT_TRUE(loop.kvxText.isEmpty());
  loop.prgAnsOn = true;
  loop.hmLogOn = true;
  q.ScanAcceptRelease();
  EXPECT_EQ(in.strlTxCmd, QStringList{"0004%W1"});
  EXPECT_TRUE(loop.LogTexts(6).contains(QString(24, ' ') + "Set frequency finish."));
  ASSERT_EQ(loop.kvxText.size(), 1);
  EXPECT_EQ(loop.kvxText[0].second, 1);
  EXPECT_TRUE(loop.kvxText[0].first.endsWith(" SCAN TIMER: %W1 Verbindung wieder zulassen (neu)...\r"));
  EXPECT_EQ(loop.kvxText[0].first.indexOf(' '), 12);  // "hh:nn:ss:zzz "
}

}  // namespace
