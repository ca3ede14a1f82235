// Files between two stations through the real host-mode engine and the
// test modem on the virtual clock: the sender's data items leave as data
// frames, the modem echoes them (code 8) to the sender's transfer, and the
// far end's modem hands them to the receiving station as received data
// (code 7), as whole answers or split into single bytes on the link.
#include <gtest/gtest.h>

#include <random>

#include "TransferRig.h"
#include "support/HmLoop.h"
#include "support/HmProbe.h"

namespace {

// One station: the engine with its modem, its data and echo answers going
// to the station's file transfer.
class Station final : public HmLoop {
 public:
  explicit Station(TransferRig& rig) : rig_(rig) {}
  void OnChannelData(const QByteArray& data) override { rig_.rig.Rx(data); }
  void OnDataEcho(const QByteArray& data) override { rig_.Echo(data); }
  TDataMode DataMode() const override { return rig_.con.DataMode(); }
  TProStep ProStep() const override { return rig_.con.ProStep(); }
  void AddTxMax(int bytes) override { rig_.con.AddTxMax(bytes); }

 private:
  TransferRig& rig_;
};

struct LinkCase {
  qsizetype size;
  bool byteSplit;
};

class TransferLink : public ::testing::TestWithParam<LinkCase> {
 protected:
  TransferRig a;  // sends
  TransferRig b;  // receives
  Station sa{a};
  Station sb{b};
  qsizetype forwarded_ = 0;

  void SetUp() override {
    a.Connect();
    b.Connect();
    sa.StartHostmode();
    sb.StartHostmode();
    sa.Advance(3000);
    sb.Advance(3000);
  }

  // The data frames the sender's modem has transmitted go to the far end's
  // modem as received data.
  void Forward() {
    const auto& frames = sa.modem.Frames();
    for (; forwarded_ < frames.size(); ++forwarded_) {
      const auto& f = frames[forwarded_];
      if (f.executed && !f.command && f.channel == 4) sb.modem.QueueReceivedData(4, f.data);
    }
  }
};

TEST_P(TransferLink, FileArrivesByteIdentical) {
  const LinkCase c = GetParam();
  std::mt19937 gen(static_cast<unsigned>(c.size) + 99);
  QByteArray content(c.size, '\0');
  for (char& ch : content) ch = static_cast<char>(gen() & 0xFF);
  if (c.byteSplit) {
    sa.modem.SetSplitPattern({1});
    sb.modem.SetSplitPattern({1});
  }
  a.rig.iss = true;
  a.ft.mbtnSendFileClick(a.MakeFile(QStringLiteral("link.bin"), content));
  // The window's modem end puts the items into the host-mode queues.
  for (const PeerRig::Item& i : a.rig.queue) sa.engine.AddKvxData(static_cast<std::uint8_t>(i.port), i.bytes);
  const QString sent = QStringLiteral("BIN TX complete...");
  const QString got = QStringLiteral("BIN RX complete...");
  const auto done = [&]() {
    return a.rig.LogTexts(logfmt::lkOk).filter(sent).size() == 1 && b.rig.LogTexts(logfmt::lkOk).filter(got).size() == 1 &&
           Inside(sb.engine).queues.strlTxData.isEmpty();
  };
  // Bounded: even the largest file needs far less virtual time than this.
  for (int step = 0; step < 2'000'000 && !done(); ++step) {
    sa.Advance(10);
    Forward();
    sb.Advance(10);
    sa.received.clear();
    sb.received.clear();
    sa.wire.clear();
    sb.wire.clear();
  }
  // Virtual time on the sender's clock, start-up included (shown in the XML report).
  RecordProperty("virtual_ms", static_cast<int>(sa.nowMs));
  ASSERT_TRUE(done()) << a.ft.BinTxIst() << " " << b.ft.BinRxIst() << " " << Inside(sb.engine).queues.strlTxData.size() << " "
                      << a.rig.LogTexts().join("|").toStdString() << " / " << b.rig.LogTexts().join("|").toStdString()
                      << "\nA: " << sa.LogTexts().mid(0, 40).join("|").toStdString() << sa.modem.Errors().join("|").toStdString()
                      << "\nB: " << sb.LogTexts().mid(0, 40).join("|").toStdString() << sb.modem.Errors().join("|").toStdString()
                      << " running " << sa.engine.PollLoopRunning() << sb.engine.PollLoopRunning();
  sa.Advance(1000);  // what is left behind the file leaves
  EXPECT_EQ(a.ft.BinTxIst(), c.size);
  EXPECT_EQ(b.ft.BinRxIst(), c.size);
  QFile f(b.ReceivePath(QStringLiteral("link.bin")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll() == content);
  EXPECT_TRUE(a.rig.LogTexts(logfmt::lkError).isEmpty());
  EXPECT_TRUE(b.rig.LogTexts(logfmt::lkError).isEmpty());
  EXPECT_TRUE(sa.modem.Errors().isEmpty());
  EXPECT_TRUE(sb.modem.Errors().isEmpty());
  // The changeover went out behind the file.
  bool chov = false;
  for (const auto& fr : sa.modem.Frames()) chov = chov || (fr.executed && fr.command && fr.data == "%O");
  EXPECT_TRUE(chov);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TransferLink,
                         ::testing::Values(LinkCase{0, false}, LinkCase{3, false}, LinkCase{255, false},
                                           LinkCase{256, false}, LinkCase{1024, false}, LinkCase{1025, false},
                                           LinkCase{1 << 20, false}, LinkCase{0, true}, LinkCase{3, true},
                                           LinkCase{255, true}, LinkCase{256, true}, LinkCase{1024, true},
                                           LinkCase{1025, true}, LinkCase{1 << 20, true}),
                         [](const auto& info) {
                           return QStringLiteral("b%1_%2").arg(info.param.size).arg(info.param.byteSplit ? "bytes" : "whole").toStdString();
                         });

}  // namespace
