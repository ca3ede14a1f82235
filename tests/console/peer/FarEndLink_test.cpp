// Whole connections over the modem link: the stand-alone test modem with
// its far station, reached through its in-memory link as a serial and as a
// LAN link on a virtual clock, with the engine's own pacer and the
// connection state on top.  One case also runs in real time over a
// pseudo-terminal with the real serial link class: every byte value of a
// long binary line must cross the line discipline untouched both ways.
#include <gtest/gtest.h>

#include <memory>

#include "FarEndRig.h"
#include "console/hostmode/KvxLink.h"
#include "support/ModemEmulator.h"
#include "support/TestLinks.h"
#include "support/VirtualTimers.h"

namespace {

class FarEndLink : public ::testing::TestWithParam<TestLink> {
 protected:
  void SetUp() override {
    const bool memory = InMemory(GetParam());
    const bool lan = !IsSerial(GetParam());
    emu_ = std::make_unique<ModemEmulator>(memory ? ModemEmulator::Transport::Memory
                                           : lan  ? ModemEmulator::Transport::Tcp
                                                  : ModemEmulator::Transport::Pty);
    if (memory)
      emu_->UseClock(clock_.Source(), [this] { return clock_.Now(); }, [this](int ms) { clock_.Advance(ms); });
    ASSERT_TRUE(emu_->Start()) << emu_->ErrorText().toStdString();
    // The link as the program creates it; host mode: no handshake, every
    // byte value is data.
    TLinkConfig config;
    config.kind = lan ? TLinkKind::Lan : TLinkKind::Serial;
    config.host = QStringLiteral("127.0.0.1");
    config.port = lan && !memory ? emu_->Port() : 3000;
    config.devicePath = lan ? QString() : memory ? QStringLiteral("/dev/ttyMEM0") : emu_->DevicePath();
    config.softwareHandshake = false;
    link_ = memory ? emu_->CreateLink(config.kind) : CreateKvxLink(config.kind);
    link_->OnReceived = [this](const QByteArray& b) { st_->engine.DoModemRx(b); };
    ASSERT_TRUE(link_->Open(config)) << link_->ErrorText().toStdString();
    const std::function<void(const QByteArray&)> write = [this](const QByteArray& b) { link_->Send(b); };
    st_ = std::make_unique<FarEndStation>(emu_->Host(), emu_->Remote(), write, memory ? &clock_ : nullptr);
    st_->macros.files["welcome.txt"] = QStringList{"Welcome to MYCALL"};
    st_->macros.files["goodbye.txt"] = QStringList{"73 de MYCALL"};
    st_->Start();
    ASSERT_TRUE(emu_->Host().InHostMode());
  }
  void TearDown() override {
    if (emu_) {
      EXPECT_TRUE(emu_->Host().Errors().isEmpty()) << emu_->Host().Errors().join('\n').toStdString();
    }
    st_.reset();  // the engine stops its pacer before the link goes
    link_.reset();
    emu_.reset();
  }
  VirtualTimers clock_;  // outlives the emulator, the link and the station
  std::unique_ptr<ModemEmulator> emu_;
  std::unique_ptr<IKvxLink> link_;
  std::unique_ptr<FarEndStation> st_;
};

TEST_P(FarEndLink, CallChatAndDisconnect) {
  FarEndStation& st = *st_;
  RemoteStation& far = st.far;
  far.reportDelayMs = 300;  // the modem takes a moment to connect
  st.Call("AB1CD", "QSO?");
  ASSERT_TRUE(st.RunUntil([&] { return st.con.ConData().bolConnected; }, 10000));
  st.Settle(10000);
  EXPECT_EQ(far.SendTexts(), (QStringList{"C:c %AB1CD {QSO?}", "D:" + QString::fromLatin1(kFarHandshake),
                                          "D:Welcome to MYCALL\r"}));
  EXPECT_TRUE(st.AllLogs().contains("MIRBAK connected to AB1CD"));

  st.Type("GM OM\n\r");
  far.RemoteSends("GM, how copy?\r\n");
  ASSERT_TRUE(st.RunUntil([&] { return st.rec.Duplex().contains("how copy?\r") && far.Lines().contains("GM OM"); },
                          10000));

  st.con.mbtnDiscClick();
  ASSERT_TRUE(st.RunUntil([&] { return st.con.ProStep() == psIdle; }, 10000));
  st.Settle(10000);
  EXPECT_EQ(far.Lines().last(), "73 de MYCALL");
  ASSERT_FALSE(far.Commands().isEmpty());
  EXPECT_EQ(far.Commands().last(), "D");
  ASSERT_FALSE(far.Reports().isEmpty());
  EXPECT_EQ(far.Reports().last(), "(4) DISCONNECTED fm AB1CD");
  EXPECT_EQ(st.AllLogs().filter(QStringLiteral("Disconnected from AB1CD (TX: ")).size(), 1);
  EXPECT_EQ(st.con.ConData().intRxIst, 0);  // cleared with the connection
}

TEST_P(FarEndLink, IncomingCallViaRelay) {
  FarEndStation& st = *st_;
  RemoteStation& far = st.far;
  far.greeting = kFarHandshake;
  far.RemoteCalls("PEER1", "RELAY2");
  ASSERT_TRUE(st.RunUntil([&] { return far.Lines().contains(kFarHandshake.chopped(1)); }, 10000));
  EXPECT_EQ(st.con.ConData().ctDir, ctInMirbak);
  EXPECT_EQ(st.con.ConData().strHisCallPath, "PEER1 RELAY2");
  EXPECT_TRUE(st.con.ConData().bolSamePrg);
  EXPECT_TRUE(st.AllLogs().contains("MIRBAK Connected from PEER1 RELAY2"));
}

// A long line without a line end inside it (a binary file's bytes, say)
// comes back from an echoing station in items the answer frame can carry:
// the console gets every byte, in order, and the link stays sound.
void EchoOfALongBinaryLine(FarEndStation& st) {
  RemoteStation& far = st.far;
  far.echoChat = true;
  far.RemoteCalls("PEER1");
  ASSERT_TRUE(st.RunUntil([&] { return st.con.ConData().bolConnected; }, 10000));
  st.Settle(10000);
  for (const int size : {1000, 3000}) {
    SCOPED_TRACE(size);
    far.ClearRecords();
    st.rec.texts.clear();
    QByteArray binary;
    for (int i = 0; binary.size() < size; ++i) {
      const char c = static_cast<char>(i * 7 + 1);
      if (c != '\r' && c != '\n') binary.append(c);
    }
    st.con.AddKvxConnectedStr(binary);  // the line end follows the bytes
    ASSERT_TRUE(st.RunUntil([&] { return st.rec.Duplex().size() >= size + 1; }, 20000))
        << st.rec.Duplex().size() << " of " << size + 1 << " bytes";
    EXPECT_EQ(st.rec.Duplex(), binary + '\r');
    ASSERT_EQ(far.Lines().size(), 1);
    EXPECT_EQ(far.Lines().first(), binary);
    EXPECT_GE(far.Delivered().size(), (size + 1 + 255) / 256);
    for (const QByteArray& item : far.Delivered()) EXPECT_LE(item.size(), 256);
    EXPECT_EQ(far.Delivered().join(), binary + '\r');
    EXPECT_TRUE(st.con.ConData().bolConnected);
  }
}

TEST_P(FarEndLink, EchoOfALongBinaryLineComesBackInFrameSizedItems) { EchoOfALongBinaryLine(*st_); }

// The same over a real link, in real time.
using FarEndRealLink = FarEndLink;
TEST_P(FarEndRealLink, EchoOfALongBinaryLineComesBackInFrameSizedItems) { EchoOfALongBinaryLine(*st_); }

INSTANTIATE_TEST_SUITE_P(Transports, FarEndLink, ::testing::Values(TestLink::MemorySerial, TestLink::MemoryLan),
                         TestLinkName);
INSTANTIATE_TEST_SUITE_P(Transports, FarEndRealLink, ::testing::Values(TestLink::Pty), TestLinkName);

}  // namespace
