// Host-mode framing and the answer parser.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/LogFormat.h"

#include <cerrno>

#include "foundation/MyCrc.h"
#include "support/HmLoop.h"

namespace {

// Builds a byte array from int literals, each cast to char, so {0xAA, 0x00} yields the two raw
// bytes 0xAA and 0x00.
QByteArray bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(static_cast<char>(v));
  return b;
}

class Framing : public ::testing::Test {
 protected:
  HmLoop loop;
  // Must stay declared after loop: members are built in declaration order, and proto refers into
  // loop.engine, so it is valid only while loop lives.
  THmProtocol& proto = Drive(loop.engine).proto;
};

TEST_F(Framing, FirstFrameAndAlternatingSequenceBit) {
  proto.MarkFirstFrame();
  ASSERT_TRUE(proto.SendHmFrame(255, true, "G"));
  ASSERT_FALSE(loop.wire.isEmpty());
  EXPECT_EQ(loop.wire.last(), bytes({0xAA, 0xAA, 0xFF, 0x41, 0x00, 0x47, 0x1D, 0x53}));
  // The stored last frame is exactly the bytes that went on the wire, which is what a repeat
  // resends.
  EXPECT_EQ(Inside(proto).astrLastTx, loop.wire.last());
  // After the marked first frame, byte 3 alternates between 0x81 and 0x01 on each further frame:
  // only its top bit flips.
  const int codes[] = {0x81, 0x01, 0x81};
  for (int code : codes) {
    proto.SendHmFrame(255, true, "G");
    ASSERT_GE(loop.wire.last().size(), 4);
    EXPECT_EQ(static_cast<std::uint8_t>(loop.wire.last()[3]), code);
  }
  // Sending frames alone leaves bolProtocolGo false.
  EXPECT_FALSE(Inside(proto).bolProtocolGo);
  EXPECT_TRUE(loop.watchdogActive);  // every frame starts the watchdog
}

// Data with 0xAA, and a frame whose CRC holds 0xAA: every 0xAA after the
// header goes out as 0xAA 0x00, the CRC covers the unstuffed bytes (the
// test modem decodes and checks them on its own).
TEST_F(Framing, StuffingOfDataAndCrcBytes) {
  // Searches for a two-byte payload "x"+d whose CRC has 0xAA in its low or high byte; the loop
  // stops at the first hit because crcWithAa is then non-empty.
  QByteArray crcWithAa;
  for (int d = 0; d < 256 && crcWithAa.isEmpty(); ++d) {
    const QByteArray data = QByteArray("x") + static_cast<char>(d);
    // Plain frame without header: channel 4, code byte 0x00, then length byte 0x01 for two data
    // bytes (size minus one, as 256 bytes give 0xFF below).
    QByteArray plain = bytes({4, 0x00, 0x01}) + data;
    const std::uint16_t crc = Crc16X25(plain);
    if ((crc & 0xFF) == 0xAA || (crc >> 8) == 0xAA) crcWithAa = data;
  }
  // Guards the case where none of the 256 candidates gives a CRC containing 0xAA.
  ASSERT_FALSE(crcWithAa.isEmpty());
  for (const QByteArray& data : {bytes({0xAA, 0x01, 0xAA, 0xAA}), crcWithAa}) {
    HmLoop l;
    Drive(l.engine).proto.SendHmFrame(4, false, data);
    ASSERT_FALSE(l.wire.isEmpty());
    const QByteArray w = l.wire.last();
    // Starts at index 2 to skip the 0xAA 0xAA header, which is not stuffed; after each 0xAA the
    // following 0x00 is checked and skipped.
    for (qsizetype i = 2; i < w.size(); ++i)
      if (static_cast<std::uint8_t>(w[i]) == 0xAA) {
        ASSERT_LT(i + 1, w.size());
        EXPECT_EQ(w[i + 1], '\0') << "at " << i;
        ++i;
      }
    // The modem decodes on its own: one frame whose data equals the input shows the stuffing and
    // CRC round-trip.
    l.modem.EnterHostMode();
    l.modem.Feed(w);
    ASSERT_EQ(l.modem.Frames().size(), 1);
    EXPECT_EQ(l.modem.Frames()[0].data, data);
    // The modem wants a first frame after JHOST4; this one is not: that
    // is the only remark.
    EXPECT_EQ(l.modem.Errors().size(), 1);
  }
}

TEST_F(Framing, LengthLimits) {
  // 256 bytes is the longest data accepted; the length byte at index 4 holds size minus one, so
  // 256 gives 0xFF.
  proto.SendHmFrame(4, false, QByteArray(256, 'x'));
  ASSERT_FALSE(loop.wire.isEmpty());
  ASSERT_GE(loop.wire.last().size(), 5);
  EXPECT_EQ(static_cast<std::uint8_t>(loop.wire.last()[4]), 0xFF);
  // A refused frame: error box, nothing on the wire, the last frame kept,
  // the answer state and the watchdog untouched.
  proto.ReadCrcHmAnswer(HostModeModemCore::EncodeAnswer(4, 0, {}));
  ASSERT_TRUE(Inside(proto).bolAnsOk);
  // Cleared by hand so that a watchdog restart by the refused frame would be visible.
  loop.watchdogActive = false;
  const QByteArray kept = Inside(proto).astrLastTx;
  const qsizetype sends = loop.wire.size();
  // 257 is one byte past the limit.
  EXPECT_FALSE(proto.SendHmFrame(4, false, QByteArray(257, 'x')));
  EXPECT_EQ(loop.errorBoxes, 1);
  EXPECT_TRUE(loop.calls.contains("ErrorBox: Hostmode data packade error, data segment too long!"));
  EXPECT_EQ(loop.wire.size(), sends);
  EXPECT_EQ(Inside(proto).astrLastTx, kept);
  EXPECT_TRUE(Inside(proto).bolAnsOk);
  EXPECT_FALSE(loop.watchdogActive);
}

TEST_F(Framing, ErrorInjectionToModemSpoilsOnlyTheSentCopy) {
  // With hdErrToKvx set, the wire copy gets its last byte replaced by 0x01 while astrLastTx keeps
  // the correct bytes for a repeat.
  loop.engine.SetDebugFlag(THmDebugFlag::hdErrToKvx, true);
  proto.SendHmFrame(0, true, "MN");
  ASSERT_FALSE(loop.wire.isEmpty());
  ASSERT_FALSE(loop.wire.last().isEmpty());
  ASSERT_FALSE(Inside(proto).astrLastTx.isEmpty());
  EXPECT_EQ(loop.wire.last().back(), '\x01');
  // Compares everything but the spoilt last byte.
  EXPECT_EQ(loop.wire.last().chopped(1), Inside(proto).astrLastTx.chopped(1));
  EXPECT_NE(Inside(proto).astrLastTx.back(), '\x01');
  // The modem's repeat request releases the switch.
  proto.ReadCrcHmAnswer(HostModeModemCore::RepeatRequest());
  EXPECT_FALSE(Inside(proto).bolErrToKvx);
  EXPECT_TRUE(loop.calls.contains("DebugSwitchesChanged"));
}

TEST_F(Framing, HostModeLogLinesOfAFrame) {
  loop.hmLogOn = true;
  // Makes the next frame log a redirect line first, as channel 14; the flag is cleared by that
  // send.
  proto.MarkCmdFromData();
  proto.SendHmFrame(4, true, "%O");
  ASSERT_EQ(loop.logs.size(), 3);  // redirect, main, sub (the raw dump is the link's)
  EXPECT_EQ(loop.logs[0].text, "chn= 14 cmd=  1         Next command redirected from data buffer...");
  // The main line shows the data as hex, so "%O" becomes 254F; the sub line shows each character
  // followed by a space.
  EXPECT_EQ(loop.logs[1].text, "chn=  4 cmd=  1 len=  2 dat=\"254F\"");
  EXPECT_EQ(loop.logs[2].text, "                        dat=\"% O \"");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(loop.logs[i].kind, 5);
    EXPECT_TRUE(loop.logs[i].noList);
  }
  EXPECT_FALSE(Inside(proto).HmData.bolLoCmdFromData);
  // Logged before the length check: a refused frame is logged too.
  loop.logs.clear();
  // 300 bytes is refused, yet the main and sub lines are still written.
  proto.SendHmFrame(4, false, QByteArray(300, 'x'));
  EXPECT_EQ(loop.logs.size(), 2);
  loop.hmLogOn = false;
  loop.logs.clear();
  proto.SendHmFrame(4, false, "x");
  EXPECT_TRUE(loop.logs.isEmpty());
}

TEST(HmLogLayout, Columns) {
  // Numbers are right-aligned in three columns; the text starts at column 24, matching the
  // 24-space indent of the sub line.
  EXPECT_EQ(logfmt::HmMainInfoOut(255, true, 1, "i"), "chn=255 cmd=  1 len=  1 i");
  EXPECT_EQ(logfmt::HmMainInfoIn(4, 0x87, 300, "i"), "chn=  4 typ=135 len=300 i");
  EXPECT_EQ(logfmt::HmSubInfo("i"), QString(24, ' ') + "i");
  // The description is padded or cut to 23 characters plus one space, so 16 characters get 8
  // spaces, and the longer text is cut to its first 23.
  EXPECT_EQ(logfmt::HmMainInfoPrg("V24-HEX to modem", "AA"), "V24-HEX to modem        AA");
  EXPECT_EQ(logfmt::HmMainInfoPrg("a description longer than 23", "AA"), "a description longer th AA");
  EXPECT_EQ(logfmt::HmSubInfoPrg(254, "New data on chn 4"), QString(24, ' ') + "|-->  (254) New data on chn 4");
}

class Parser : public ::testing::Test {
 protected:
  HmLoop loop;
  THmProtocol& proto = Drive(loop.engine).proto;
  // Every parser test starts with a general poll on channel 255 sent, so an answer is expected.
  void SetUp() override { proto.SendHmFrame(255, true, "G"); }
};

TEST_F(Parser, EmptyGeneralPollAnswer) {
  // A seven-byte empty answer on channel 255 with code 1 completes at once: the return is true and
  // astrAns stays empty.
  EXPECT_TRUE(proto.ReadCrcHmAnswer(bytes({0xAA, 0xAA, 0xFF, 0x01, 0x00, 0xE7, 0x19})));
  EXPECT_TRUE(Inside(proto).bolAnsOk);
  EXPECT_TRUE(Inside(proto).bolAnsComplete);
  EXPECT_EQ(Inside(proto).HmData.bytAnsChn, 255);
  EXPECT_EQ(Inside(proto).HmData.bytAnsCode, 1);
  EXPECT_TRUE(Inside(proto).astrAns.isEmpty());
  EXPECT_FALSE(loop.watchdogActive);  // stopped by the complete answer
}

TEST_F(Parser, ShortAnswerKeepsChannelCodeAndCrc) {
  // Six bytes on the wire: the two header bytes plus four more, all four of which are kept in
  // astrAns.
  const QByteArray wire = HostModeModemCore::EncodeAnswer(4, 0, {});
  ASSERT_EQ(wire.size(), 6);
  EXPECT_TRUE(proto.ReadCrcHmAnswer(wire));
  EXPECT_EQ(Inside(proto).astrAns, wire.mid(2));
}

TEST_F(Parser, LongDataAnswerCompletesWithItsLastByte) {
  // A 529-byte payload makes a 534-byte plain answer; its first byte 0xAA adds a stuffing byte on
  // the wire.
  QByteArray payload(2 * 256 + 16 + 1, 'd');
  payload[0] = '\xAA';
  const QByteArray plain = HostModeModemCore::PlainAnswer(4, 7, payload);
  ASSERT_GE(plain.size(), 3);
  EXPECT_EQ(static_cast<std::uint8_t>(plain[1]), 0x27);
  EXPECT_EQ(static_cast<std::uint8_t>(plain[2]), 0x10);
  EXPECT_EQ(plain.size(), 534);
  const QByteArray wire = HostModeModemCore::Stuff(plain);
  // Everything but the last byte leaves the answer incomplete; the final one-byte chunk completes
  // it.
  EXPECT_FALSE(proto.ReadCrcHmAnswer(wire.chopped(1)));
  EXPECT_FALSE(Inside(proto).bolAnsComplete);
  EXPECT_TRUE(proto.ReadCrcHmAnswer(wire.right(1)));
  EXPECT_EQ(Inside(proto).astrAns, payload);
}

// An answer split over chunks completes in the chunk with its last byte;
// a chunk that ends right after 0xAA keeps it pending.
TEST_F(Parser, SplitAnswersComplete) {
  // Two adjacent 0xAA bytes let some cuts fall between an 0xAA and its stuffing byte.
  const QByteArray payload = bytes({'a', 0xAA, 'b', 0xAA, 0xAA, 'c'});
  const QByteArray wire = HostModeModemCore::EncodeAnswer(4, 3, payload);
  QList<QList<qsizetype>> cuts;
  // One case per single cut position from 1 to size minus 1, plus one case that cuts after every
  // byte.
  for (qsizetype i = 1; i < wire.size(); ++i) cuts << QList<qsizetype>{i};  // every single cut
  QList<qsizetype> all;
  for (qsizetype i = 1; i < wire.size(); ++i) all << i;
  cuts << all;  // byte by byte
  for (const auto& cut : cuts) {
    HmLoop l;
    Drive(l.engine).proto.SendHmFrame(4, true, "G");
    qsizetype from = 0;
    int completions = 0;
    // cut.size() cuts give cut.size()+1 chunks; the last runs to the end of the wire.
    for (qsizetype i = 0; i <= cut.size(); ++i) {
      const qsizetype to = i < cut.size() ? cut[i] : wire.size();
      const bool done = Drive(l.engine).proto.ReadCrcHmAnswer(wire.mid(from, to - from));
      if (done) {
        ++completions;
        EXPECT_EQ(to, wire.size());
      }
      from = to;
    }
    // Exactly one call reports completion, and the check above shows it is the one ending at the
    // last wire byte.
    EXPECT_EQ(completions, 1) << "cuts " << cut.size() << " first " << cut[0];
    EXPECT_EQ(Inside(l.engine).proto.astrAns, payload);
  }
}

TEST_F(Parser, ModemRepeatRequestDropsTheRestOfTheChunk) {
  loop.StartHostmode();  // so that the poll state can be checked
  proto.SendHmFrame(4, true, "X");
  // A repeat request followed by a valid answer in the same chunk: the answer is discarded, so the
  // call returns false.
  EXPECT_FALSE(proto.ReadCrcHmAnswer(HostModeModemCore::RepeatRequest() + HostModeModemCore::EncodeAnswer(4, 0, {})));
  EXPECT_FALSE(Inside(proto).bolAnsOk);
  // intReqKvx counts repeat requests received from the modem; the poll moves to hpRepeat and the
  // parser back to header search.
  EXPECT_EQ(Inside(proto).intReqKvx, 1);
  EXPECT_EQ(Inside(loop.engine).poll.bytPollActState, THmPoll::hpRepeat);
  EXPECT_TRUE(Inside(proto).bolHeaderSearch);
  EXPECT_TRUE(Inside(proto).astrAns.isEmpty());
  EXPECT_EQ(loop.CountLog("KVX REQ PACKET received!"), 1);
}

// 0xAA followed by anything but 0x00, 0xAA, 0x55 is a stuffing error, in a
// frame and outside one alike.
TEST_F(Parser, IllegalStuffingPair) {
  // The first chunk holds 0xAA 0x12 outside any frame; the second holds it after a full header.
  for (const QByteArray& chunk : {bytes({0x33, 0xAA, 0x12}), bytes({0xAA, 0xAA, 0x04, 0x01, 0xAA, 0x12, 0x00})}) {
    HmLoop l;
    Drive(l.engine).proto.SendHmFrame(4, true, "X");
    EXPECT_FALSE(Drive(l.engine).proto.ReadCrcHmAnswer(chunk));
    EXPECT_EQ(l.beeps, 1);
    EXPECT_EQ(l.CountLog("CRC-Hostmode stuffing error!"), 1);
    // The five error lines are: header-search state, then one line not checked, the received chunk
    // as hex, both poll states, and the last sent frame as hex.
    const QStringList errors = l.LogTexts(1);
    ASSERT_EQ(errors.size(), 5);
    EXPECT_TRUE(errors[0].startsWith("HEADER SEARCH: O"));
    EXPECT_EQ(errors[2], QString::fromLatin1(chunk.toHex().toUpper()));
    EXPECT_EQ(errors[3], "pollActState=0 / pollNextState=0");
    EXPECT_EQ(errors[4], QString::fromLatin1(Inside(l.engine).proto.astrLastTx.toHex().toUpper()));
    EXPECT_TRUE(Inside(l.engine).proto.bolHeaderSearch);
    EXPECT_FALSE(Inside(l.engine).proto.bolAnsCodeValid);
  }
  // The diagnostic position is 1-based.
  HmLoop l;
  Drive(l.engine).proto.ReadCrcHmAnswer(bytes({0x33, 0xAA, 0x12}));
  // 0x12 is the third byte, so pos=3; last and r are the 0xAA and 0x12 bytes in decimal.
  EXPECT_TRUE(l.LogTexts(1).contains("pos=3 last=170 r=18"));
}

TEST_F(Parser, BadCrcAsksForARepeat) {
  loop.StartHostmode();
  proto.SendHmFrame(4, true, "X");
  QByteArray plain = HostModeModemCore::PlainAnswer(4, 1, "text");
  // Flips one bit of the final plain byte so the CRC check fails.
  plain[plain.size() - 1] = static_cast<char>(plain[plain.size() - 1] ^ 0x40);
  EXPECT_FALSE(proto.ReadCrcHmAnswer(HostModeModemCore::Stuff(plain)));
  EXPECT_FALSE(Inside(proto).bolAnsOk);
  // intReqPc counts repeat requests generated on this side after a bad CRC.
  EXPECT_EQ(Inside(proto).intReqPc, 1);
  EXPECT_EQ(Inside(loop.engine).poll.bytPollActState, THmPoll::hpRepeat);
  EXPECT_EQ(loop.CountLog("CRC RX error! PC REQ packet generated!"), 1);
  // The next answer is read normally.
  EXPECT_TRUE(proto.ReadCrcHmAnswer(HostModeModemCore::EncodeAnswer(4, 1, "text")));
  EXPECT_EQ(Inside(proto).astrAns, "text");
}

TEST_F(Parser, ErrorInjectionFromModemFailsTheNextAnswerOnce) {
  loop.engine.SetDebugFlag(THmDebugFlag::hdErrFromKvx, true);
  // hdErrFromKvx makes one correct answer fail and then clears itself, so the same answer read
  // again succeeds.
  EXPECT_FALSE(proto.ReadCrcHmAnswer(HostModeModemCore::EncodeAnswer(255, 1, {})));
  EXPECT_EQ(Inside(proto).intReqPc, 1);
  EXPECT_FALSE(Inside(proto).bolErrFromKvx);
  EXPECT_TRUE(loop.calls.contains("DebugSwitchesChanged"));
  EXPECT_TRUE(proto.ReadCrcHmAnswer(HostModeModemCore::EncodeAnswer(255, 1, {})));
}

TEST_F(Parser, CodesNineToFifteenNeverComplete) {
  for (int code = 9; code <= 15; ++code) {
    HmLoop l;
    Drive(l.engine).proto.SendHmFrame(4, true, "X");
    // A header with code 9 to 15 followed by 600 bytes: the code is accepted as valid, but the
    // answer never completes.
    QByteArray wire = bytes({0xAA, 0xAA, 4, code, 0x00, 0x00, 0x00, 0x00});
    wire += QByteArray(600, '\x01');
    EXPECT_FALSE(Drive(l.engine).proto.ReadCrcHmAnswer(wire));
    EXPECT_FALSE(Inside(l.engine).proto.bolAnsComplete);
    EXPECT_TRUE(Inside(l.engine).proto.bolAnsCodeValid);
  }
}

// Noise that never completes an answer is dropped once it grows past any
// answer's size; an answer after it is read.
TEST_F(Parser, OverlongAnswerIsDropped) {
  QByteArray wire = bytes({0xAA, 0xAA, 4, 0x01});
  // kMaxAnswer plus 10 bytes that never complete an answer; the buffer must stay at or below
  // kMaxAnswer.
  wire += QByteArray(THmProtocol::kMaxAnswer + 10, 'z');
  EXPECT_FALSE(proto.ReadCrcHmAnswer(wire));
  EXPECT_LE(Inside(proto).astrAns.size(), THmProtocol::kMaxAnswer);
  EXPECT_TRUE(proto.ReadCrcHmAnswer(HostModeModemCore::EncodeAnswer(4, 1, "ok")));
  EXPECT_EQ(Inside(proto).astrAns, "ok");
}

// A completed answer stands until the next frame; bytes after it are
// logged and dropped, and the answer is handed on once.
TEST_F(Parser, BytesAfterACompleteAnswerAreDropped) {
  loop.StartHostmode();
  proto.SendHmFrame(4, true, "G");
  const QByteArray answer = HostModeModemCore::EncodeAnswer(4, 7, "payload");
  // The five trailing bytes and the whole second copy both arrive after a complete answer, so only
  // one payload reaches dataRx.
  loop.engine.DoModemRx(answer + answer.left(5));
  loop.engine.DoModemRx(answer);
  EXPECT_EQ(loop.dataRx, QList<QByteArray>{"payload"});
  EXPECT_EQ(Inside(proto).astrAns, "payload");
  EXPECT_TRUE(Inside(proto).bolAnsOk);
  const QStringList advice = loop.LogTexts(2);
  ASSERT_EQ(advice.size(), 2);
  EXPECT_EQ(advice[0], "Hostmode bytes after complete answer dropped: " + QString::fromLatin1(answer.left(5).toHex().toUpper()));
  // The next frame reads the next answer.
  proto.SendHmFrame(4, true, "G");
  loop.engine.DoModemRx(answer);
  // A new frame reopens reading, so the same answer bytes count again.
  EXPECT_EQ(loop.dataRx.size(), 2);
}

TEST_F(Parser, CommandAnswerGoesToTheAnswerWindow) {
  // SetWinCmdAns sends the next answer to newInfo and is cleared once that answer has been shown.
  proto.SetWinCmdAns(true);
  proto.ReadCrcHmAnswer(HostModeModemCore::EncodeAnswer(4, 2, "answer"));
  EXPECT_EQ(loop.newInfo, QList<QByteArray>{"answer"});
  EXPECT_FALSE(Inside(proto).bolWinCmdAns);
  // With a bad CRC the whole unstuffed answer is shown.
  proto.SendHmFrame(4, true, "X");
  proto.SetWinCmdAns(true);
  QByteArray plain = HostModeModemCore::PlainAnswer(4, 2, "bad");
  // Flips the low bit of the second-to-last plain byte, which spoils the CRC.
  plain[plain.size() - 2] = static_cast<char>(plain[plain.size() - 2] ^ 1);
  proto.ReadCrcHmAnswer(HostModeModemCore::Stuff(plain));
  ASSERT_EQ(loop.newInfo.size(), 2);
  // On a bad CRC the window receives the whole unstuffed answer, equal to plain.
  EXPECT_EQ(loop.newInfo[1], plain);
  // The frame goes out again; the good answer of the repeat takes the
  // spoilt one's place, and the window waits for no further answer.
  proto.RepeatLastFrame();
  proto.ReadCrcHmAnswer(HostModeModemCore::EncodeAnswer(4, 2, "good"));
  ASSERT_EQ(loop.newInfo.size(), 3);
  EXPECT_EQ(loop.newInfo[2], "good");
  EXPECT_FALSE(Inside(proto).bolWinCmdAns);
}

TEST(ChannelBookkeeping, NextChannelOrder) {
  HmLoop loop;
  THmProtocol& p = Drive(loop.engine).proto;
  // With no channel marked, 255 is returned.
  EXPECT_EQ(p.GetNewDataChn(), 255);
  const std::uint8_t order[] = {253, 252, 254, 0, 1, 2, 3, 4, 251};
  // All channels are marked first; each clear with true then reveals the next one in the listed
  // order.
  for (std::uint8_t c : order) p.MarkNewData(c);
  for (std::uint8_t c : order) {
    EXPECT_EQ(p.GetNewDataChn(), c);
    p.ClearChnNewData(c, true);
  }
  EXPECT_EQ(p.GetNewDataChn(), 255);
}

TEST(ChannelBookkeeping, ClearNowOrCountDown) {
  HmLoop loop;
  THmProtocol& p = Drive(loop.engine).proto;
  const THostmodeChnData* d = p.ChnData(2);
  p.MarkNewData(2);
  p.SetGpollRetry(2, 2);
  // With false, bytGpollRetry is counted down, from 2 to 1, and bolNewData is kept; the second
  // call clears the flag.
  p.ClearChnNewData(2, false);
  EXPECT_TRUE(d->bolNewData);
  EXPECT_EQ(d->bytGpollRetry, 1);
  p.ClearChnNewData(2, false);
  EXPECT_FALSE(d->bolNewData);
  p.MarkNewData(2);
  p.SetGpollRetry(2, 9);
  // With true, the flag is cleared and the retry count zeroed at once.
  p.ClearChnNewData(2, true);
  EXPECT_FALSE(d->bolNewData);
  EXPECT_EQ(d->bytGpollRetry, 0);
  // No channel data exists for 5 or 255; clearing channel 200 has no effect.
  EXPECT_EQ(p.ChnData(5), nullptr);
  EXPECT_EQ(p.ChnData(255), nullptr);
  p.ClearChnNewData(200, true);  // ignored
}

TEST(FileCrc, ContentsMissingAndEmpty) {
  QTemporaryDir dir;
  const QString name = dir.filePath("f.bin");
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("123456789");
  f.close();
  std::uint16_t crc = 0;
  int err = -1;
  GetFileCrc(name, crc, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(crc, 0x906E);  // the CRC-16/X.25 check value
  GetFileCrc(dir.filePath("missing"), crc, err);
  EXPECT_EQ(err, ENOENT);
  // On a missing file err carries ENOENT and crc is 0xFFFF; an empty file gives err 0 and crc 0.
  EXPECT_EQ(crc, 0xFFFF);
  QFile e(dir.filePath("empty"));
  ASSERT_TRUE(e.open(QIODevice::WriteOnly));
  e.close();
  GetFileCrc(dir.filePath("empty"), crc, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(crc, 0x0000);
}

}  // namespace
