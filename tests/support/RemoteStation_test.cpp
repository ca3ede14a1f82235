// The far end's own model of the radio link, driven with bare frames: what
// the console tests rely on but seldom reach (held data dropped, a
// disconnect that waits for held data, refused second calls, failed ALE
// calls, delayed reports).
#include <gtest/gtest.h>

#include <functional>

#include "foundation/MyCrc.h"
#include "support/HostModeModemCore.h"
#include "support/RemoteStation.h"

namespace {

class FarEndModel : public ::testing::Test {
 protected:
  HostModeModemCore core;
  RemoteStation far{core};
  bool first_ = true;
  bool seq_ = false;

  void SetUp() override { core.EnterHostMode(); }
  void TearDown() override { EXPECT_TRUE(core.Errors().isEmpty()) << core.Errors().join('\n').toStdString(); }

  // One frame of the console on the data channel.
  void Send(bool command, const QByteArray& data) {
    QByteArray plain;
    plain.append('\x04');
    std::uint8_t code = command ? 0x01 : 0x00;
    if (first_) code |= 0x40;
    if (seq_) code |= 0x80;
    first_ = false;
    seq_ = !seq_;
    plain.append(static_cast<char>(code));
    plain.append(static_cast<char>(data.size() - 1));
    plain.append(data);
    const std::uint16_t crc = Crc16X25(plain);
    plain.append(static_cast<char>(crc & 0xFF));
    plain.append(static_cast<char>(crc >> 8));
    core.Feed(HostModeModemCore::Stuff(plain));
  }
  void Cmd(const QByteArray& c) { Send(true, c); }
  void Data(const QByteArray& d) { Send(false, d); }
};

TEST_F(FarEndModel, StopDropsHeldDataAndDisconnectWaitsForIt) {
  far.remoteKeepsTurn = true;
  far.RemoteCalls("PEER1");
  Data("one\r");
  Data("two\r");
  EXPECT_EQ(far.Buffered(), 2);
  EXPECT_TRUE(far.Transmitted().isEmpty());
  Cmd("%C");
  EXPECT_EQ(far.Buffered(), 0);
  Data("three\r");
  Cmd("D");
  // The disconnect takes the turn, sends what is left and ends the link.
  EXPECT_EQ(far.Transmitted(), "three\r");
  EXPECT_EQ(far.Reports(), (QList<QByteArray>{"(4) CONNECTED to PEER1", "(4) DISCONNECTED fm PEER1"}));
  EXPECT_FALSE(far.Connected());
  EXPECT_EQ(far.SendTexts(), (QStringList{"D:one\r", "D:two\r", "C:%C", "D:three\r", "C:D"}));
}

TEST_F(FarEndModel, SecondCallWhileConnectedIsRefused) {
  Cmd("c %AB1CD");
  ASSERT_TRUE(far.Connected());
  Cmd("c %XY9Z");
  far.RemoteCalls("PEER1");
  EXPECT_EQ(far.Reports(), QList<QByteArray>{"(4) CONNECTED to AB1CD"});
  EXPECT_EQ(far.Peer(), "AB1CD");
}

TEST_F(FarEndModel, FailedAleCall) {
  far.outcome = RemoteStation::Outcome::Busy;
  Cmd("%ac AB1CD");
  EXPECT_FALSE(far.AleLinked());
  ASSERT_EQ(far.Reports().size(), 2);
  EXPECT_TRUE(far.Reports()[1].contains("\"STATUS\":\"*** ALE: CALL FAILED\",\"CALL\":\"AB1CD\""));
}

TEST_F(FarEndModel, ReportsWaitForTheScheduler) {
  QList<std::function<void()>> due;
  far.schedule = [&](int, std::function<void()> action) { due << std::move(action); };
  far.reportDelayMs = 1000;
  Cmd("c %AB1CD");
  EXPECT_TRUE(far.Reports().isEmpty());
  EXPECT_EQ(far.LinkState(), RemoteStation::Link::Calling);
  // The operator gives up before the modem reports: the late result is
  // dropped and only the end of the call is reported.
  Cmd("D");
  ASSERT_EQ(due.size(), 2);
  for (const auto& action : due) action();
  EXPECT_EQ(far.Reports(), QList<QByteArray>{"(4) DISCONNECTED fm AB1CD"});
  EXPECT_FALSE(far.Connected());
}

TEST_F(FarEndModel, TurnAndStatusFollowTheTraffic) {
  Cmd("c %AB1CD");
  EXPECT_TRUE(far.LocalIsSending());
  far.RemoteSends("hello\r");
  EXPECT_FALSE(far.LocalIsSending());
  Data("hi\r");
  EXPECT_TRUE(far.LocalIsSending());
  Cmd("%O");
  EXPECT_FALSE(far.LocalIsSending());
  Cmd("%O");  // break-in
  EXPECT_TRUE(far.LocalIsSending());
  // Announced: the echo of "hi" and the received "hello" wait on the data
  // channel, the status on the status channel.
  EXPECT_EQ(core.PendingCount(4), 3);  // connect report, received text, echo
}

}  // namespace
