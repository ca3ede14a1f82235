// The test modem on its in-memory link: the window tests on virtual time
// rely on it behaving as a real link does, so that the order of events the
// console sees is the order it would see on a wire.
#include <QByteArray>
#include <QList>
#include <memory>
#include <gtest/gtest.h>

#include "console/hostmode/KvxLink.h"
#include "support/ModemEmulator.h"
#include "support/VirtualTimers.h"

namespace {

using Kind = ModemEmulator::EventKind;

class TestModemMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    emu_.UseClock(clock_.Source(), [this] { return clock_.Now(); }, [this](int ms) { clock_.Advance(ms); });
    ASSERT_TRUE(emu_.Start());
  }
  std::unique_ptr<IKvxLink> OpenLink(TLinkKind kind) {
    std::unique_ptr<IKvxLink> link = emu_.CreateLink(kind);
    link->OnReceived = [this](const QByteArray& b) { received_ << b; };
    link->OnOpened = [this](const QString& text) { notices_ << QStringLiteral("opened: ") + text; };
    link->OnClosed = [this](const QString& text) { notices_ << QStringLiteral("closed: ") + text; };
    link->OnError = [this](const QString& text) { notices_ << QStringLiteral("error: ") + text; };
    TLinkConfig config;
    config.kind = kind;
    config.devicePath = QStringLiteral("/dev/ttyMEM0");
    EXPECT_TRUE(link->Open(config));
    return link;
  }

  VirtualTimers clock_;  // outlives the emulator's timers
  ModemEmulator emu_{ModemEmulator::Transport::Memory};
  QList<QByteArray> received_;
  QStringList notices_;
};

// A command reaches the modem and its answer the console only as the clock
// moves on, never inside the send; chunks keep their order both ways and
// the modem stamps them with the clock's time.
TEST_F(TestModemMemory, BytesTravelOnTheClockInOrder) {
  std::unique_ptr<IKvxLink> link = OpenLink(TLinkKind::Serial);
  clock_.Advance(100);
  ASSERT_TRUE(link->Send("\x1bVER"));
  ASSERT_TRUE(link->Send(" ##\r"));
  ASSERT_TRUE(link->Send("\x1b" "FSKA 60\r"));
  EXPECT_TRUE(emu_.Commands().isEmpty()) << "delivered inside the send";
  EXPECT_TRUE(received_.isEmpty());
  clock_.Advance(1);
  EXPECT_EQ(emu_.Commands(), (QList<QByteArray>{"VER ##", "FSKA 60"}));
  EXPECT_EQ(emu_.Events().first().ms, 101);
  EXPECT_EQ(emu_.Wire(), QByteArray("\x1bVER ##\r\x1b" "FSKA 60\r"));
  EXPECT_TRUE(received_.isEmpty()) << "answered inside the modem's own reception";
  clock_.Advance(1);
  EXPECT_EQ(received_, (QList<QByteArray>{"cmd: #0:B#1:3.21#2:1.05#3:AP\r", "cmd: \r"}));
  // A delayed write holds back what follows it.
  received_.clear();
  emu_.SendWire("late", 50);
  emu_.SendWire("after");
  clock_.Advance(50);
  EXPECT_TRUE(received_.isEmpty());
  clock_.Advance(1);
  EXPECT_EQ(received_, (QList<QByteArray>{"late", "after"}));
}

// What the console sees of the link's state, for each kind of link.
TEST_F(TestModemMemory, ConnectionStatesAsTheRealLinksReportThem) {
  struct Case {
    const char* name;
    TLinkKind kind;
    QStringList onOpen;       // notices of the open
    QStringList onDrop;       // notices once the modem's end went away
    int connectionEvents;     // Connected / Disconnected recorded per open
  } cases[] = {
      {"LAN", TLinkKind::Lan, {"opened: LAN Connected..."}, {"closed: LAN Disonnected..."}, 1},
      {"serial", TLinkKind::Serial, {}, {"error: COM port /dev/ttyMEM0 lost: Input/output error"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emu_.ClearRecords();
    notices_.clear();
    std::unique_ptr<IKvxLink> link = OpenLink(c.kind);
    EXPECT_EQ(notices_, c.onOpen);
    EXPECT_TRUE(emu_.ClientConnected());
    EXPECT_EQ(emu_.EventsOf(Kind::Connected).size(), c.connectionEvents);
    // The far end drops: the console learns of it on the clock.
    notices_.clear();
    emu_.DropClient();
    EXPECT_FALSE(emu_.ClientConnected());
    EXPECT_TRUE(link->IsOpen());
    clock_.Advance(1);
    EXPECT_FALSE(link->IsOpen());
    EXPECT_EQ(notices_, c.onDrop);
    EXPECT_EQ(emu_.EventsOf(Kind::Disconnected).size(), c.connectionEvents);
    EXPECT_FALSE(link->Send("x"));
    // A link freed before it heard of the drop is not reached afterwards.
    link = OpenLink(c.kind);
    emu_.DropClient();
    link.reset();
    clock_.Advance(1);
  }
}

// Bytes sent before the console closes or reopens never reach the modem
// afterwards, and a modem switched off refuses the next open.
TEST_F(TestModemMemory, CloseDropsWhatWasInFlightAndPowerOffRefusesOpens) {
  std::unique_ptr<IKvxLink> link = OpenLink(TLinkKind::Lan);
  ASSERT_TRUE(link->Send("\x1bQ\r"));
  link->Close();
  EXPECT_EQ(notices_.last(), QStringLiteral("closed: LAN Disonnected..."));
  clock_.Advance(5);
  EXPECT_TRUE(emu_.Commands().isEmpty());
  link = OpenLink(TLinkKind::Lan);
  emu_.PowerOff();
  clock_.Advance(1);
  EXPECT_FALSE(link->IsOpen());
  TLinkConfig config;
  config.kind = TLinkKind::Lan;
  EXPECT_FALSE(link->Open(config));
  EXPECT_FALSE(link->ErrorText().isEmpty());
}

}  // namespace
