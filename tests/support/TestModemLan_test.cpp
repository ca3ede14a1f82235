// The test modem's own LAN side: it must not hold back its small answers,
// or every real-time measurement through it shows the emulator's socket
// instead of the console.
#include <QElapsedTimer>
#include <memory>
#include <gtest/gtest.h>

#include "console/hostmode/KvxLink.h"
#include "support/ModemEmulator.h"
#include "support/ModemFixture.h"

namespace {

// Two small answers written one right after the other reach the console
// together, round after round: the second is not kept back until the first
// is acknowledged.
TEST(TestModemLan, SmallAnswersLeaveAtOnce) {
  ModemEmulator emu(ModemEmulator::Transport::Tcp);
  ASSERT_TRUE(emu.Start());
  TLinkConfig config;
  config.kind = TLinkKind::Lan;
  config.host = QStringLiteral("127.0.0.1");
  config.port = emu.Port();
  config.softwareHandshake = false;
  std::unique_ptr<IKvxLink> link = CreateKvxLink(config.kind);
  QElapsedTimer clock;
  clock.start();
  QList<QPair<qint64, QByteArray>> arrivals;
  link->OnReceived = [&](const QByteArray& b) { arrivals.append({clock.elapsed(), b}); };
  ASSERT_TRUE(link->Open(config)) << link->ErrorText().toStdString();
  ASSERT_TRUE(WaitUntil([&] { return !emu.TerminalType().isEmpty(); }, 3000));
  EXPECT_TRUE(emu.ClientLowDelay());

  constexpr int kRounds = 12;
  qint64 worstGap = 0;
  for (int round = 0; round < kRounds; ++round) {
    arrivals.clear();
    emu.SendWire("a");
    emu.SendWire("b");
    ASSERT_TRUE(WaitUntil(
        [&] {
          QByteArray all;
          for (const auto& a : arrivals) all += a.second;
          return all == "ab";
        },
        3000))
        << "round " << round;
    ASSERT_FALSE(arrivals.isEmpty());
    worstGap = qMax(worstGap, arrivals.last().first - arrivals.first().first);
    // The console answers as it would in host mode, so that the modem's
    // side sees acknowledgements come back with data.
    link->Send("x");
    ASSERT_TRUE(emu.WaitForReceived(round + 1, 3000));
  }
  EXPECT_LT(worstGap, 30) << "the second of two small answers was held back";
}

}  // namespace
